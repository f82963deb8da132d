#include <optional>
#include <string>
#include <vector>

#include "window/tform1.h"

namespace varo {

// Finding the instrument's port and choosing one by hand.

namespace {

void ShowIfGiven(const std::optional<std::vector<std::string>>& items, ListBox& list) {
  if (!items) return;
  list.Clear();
  for (const std::string& item : *items) list.Add(item);
}

}  // namespace

void TForm1::Timer1Timer() {
  SearchPorts([this] { discovery_.Tick(Edit6.Text()); });
}

void TForm1::ComboBox5Change() {
  SearchPorts([this] { discovery_.ChooseByHand(ComboBox5.Visible(), ComboBox5.Text()); });
}

void TForm1::Button9Click() { discovery_.Close(); }

void TForm1::FixPort(std::int32_t number) { Edit6.SetText(std::to_string(number)); }

void TForm1::SearchPorts(const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
    // What the search saw before it failed stays shown.
    ShowPortFindings();
    throw;
  }
  ShowPortFindings();
}

void TForm1::ShowPortFindings() {
  const PortFindings seen = discovery_.TakeFindings();
  ShowIfGiven(seen.bluetooth_ports, ListBox3);
  if (seen.manual_choices) {
    ComboBox5.Clear();
    for (const std::string& choice : *seen.manual_choices) ComboBox5.AddItem(choice);
  }
  for (const std::string& entry : seen.new_devices) ListBox4.Add(entry);
  if (seen.map_names) ListBox1.SetItems(*seen.map_names);
  ShowIfGiven(seen.vcp_ports, ListBox2);
  ShowIfGiven(seen.adapter_port, Edit1);
  ShowIfGiven(seen.port_text, Edit2);
  ShowIfGiven(seen.selected_port, Edit3);
  ShowIfGiven(seen.working_text, Edit7);
  if (seen.bluetooth_seen) Image4.SetVisible(true);
  if (seen.manual_list_opened) ComboBox5.SetVisible(true);
  if (seen.port_lost) {
    Image2.SetVisible(true);
    Image3.SetVisible(false);
  }
}

}  // namespace varo
