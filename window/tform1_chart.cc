#include "window/tform1.h"

namespace varo {

// Chart, statistics, recording and replay: bound now so that every control
// already reaches its handler; their behaviour comes with those subsystems.
void TForm1::TrackBar1Change() {}
void TForm1::Button8Click() {}
void TForm1::Label11Click() {}
void TForm1::Label12Click() {}
void TForm1::Label13Click() {}
void TForm1::Panel3Click() {}
void TForm1::ComboBox3Change() {}
void TForm1::Label21Click() {}
void TForm1::Button3Click() {}
void TForm1::Button5Click() {}

}  // namespace varo
