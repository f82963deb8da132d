#include "window/tform1.h"

namespace varo {

// Finding the instrument's port and choosing one by hand.
void TForm1::Timer1Timer() { discovery_.Tick(); }
void TForm1::ComboBox5Change() { discovery_.ChooseByHand(); }
void TForm1::Button9Click() { discovery_.Close(); }

}  // namespace varo
