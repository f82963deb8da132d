#include "window/tform1.h"

namespace varo {

// The serial line, the close countdown and the commands to the instrument.
void TForm1::SendReportRequest() {
  Memo1.Clear();
  services_.port.SetOpen(true);
  services_.port.PutString("mp");
  link.LinkState = ReportWait;
  link.RxFill = 0;
}

void TForm1::ApdComPort1TriggerAvail(int /*count*/) {}
void TForm1::Timer2Timer() {}
void TForm1::Button1Click() {}
void TForm1::Button2Click() {}
void TForm1::Label4Click() {}
void TForm1::Label6Click() {}
void TForm1::Label7Click() {}
void TForm1::Label8Click() {}
void TForm1::Label18Click() {}
void TForm1::Label19Click() {}
void TForm1::ComboBox1Change() {}
void TForm1::ComboBox2Change() {}

}  // namespace varo
