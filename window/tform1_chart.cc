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

// The chart's and the recorder's parts of the live start, Stop and the
// download start, and the idle demonstration on Timer2: the link's commands
// call them at their places; they do their work once those subsystems exist.
void TForm1::StartLiveRecording() {}
void TForm1::ResetChartForLive() {}
void TForm1::StopLiveRecording() {}
void TForm1::ResetChartForDownload() {}
void TForm1::RunIdleDemonstration() {}

}  // namespace varo
