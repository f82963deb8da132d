#include "window/tform1.h"

namespace varo {

// Finding the instrument's port and choosing one by hand.
void TForm1::Timer1Timer() {}
void TForm1::ComboBox5Change() {}
void TForm1::Button9Click() {}

}  // namespace varo
