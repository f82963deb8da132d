#include "window/handler_table.h"

#include <map>

namespace varo {

Handler FindHandler(const std::string& name) {
  static const std::map<std::string, Handler> kHandlers = {
      {"Button1Click", &TForm1::Button1Click},       {"Button2Click", &TForm1::Button2Click},
      {"Button3Click", &TForm1::Button3Click},       {"Button4Click", &TForm1::Button4Click},
      {"Button5Click", &TForm1::Button5Click},       {"Button6Click", &TForm1::Button6Click},
      {"Button7Click", &TForm1::Button7Click},       {"Button8Click", &TForm1::Button8Click},
      {"Button9Click", &TForm1::Button9Click},       {"Label4Click", &TForm1::Label4Click},
      {"Label6Click", &TForm1::Label6Click},         {"Label7Click", &TForm1::Label7Click},
      {"Label8Click", &TForm1::Label8Click},         {"Label9Click", &TForm1::Label9Click},
      {"Label10Click", &TForm1::Label10Click},       {"Label11Click", &TForm1::Label11Click},
      {"Label12Click", &TForm1::Label12Click},       {"Label13Click", &TForm1::Label13Click},
      {"Label18Click", &TForm1::Label18Click},       {"Panel3Click", &TForm1::Panel3Click},
      {"ComboBox1Change", &TForm1::ComboBox1Change}, {"ComboBox2Change", &TForm1::ComboBox2Change},
      {"ComboBox3Change", &TForm1::ComboBox3Change}, {"ComboBox5Change", &TForm1::ComboBox5Change},
      {"TrackBar1Change", &TForm1::TrackBar1Change},
  };
  auto it = kHandlers.find(name);
  return it == kHandlers.end() ? nullptr : it->second;
}

}  // namespace varo
