#include "window/control_table.h"

namespace varo {

namespace {
using K = ControlKind;
using F = FontKind;
constexpr Color kGroupBack = kWindowBackground;
constexpr const char* kStatsTemplate = "max=xx.xx min=xx.xx avr==xx.xx";
}  // namespace

// clang-format off
const ControlSpec kControlTable[] = {
  // name        kind         parent    left top  w    h    caption                 font  colour       back        shown tab event              picture
  {"Image1",   K::kImage,    nullptr,  162,   6, 640, 300, "",                      F::kW, kWindowText, kNoColor,   true,  -1, nullptr,             "chart"},
  {"Image2",   K::kImage,    nullptr,   32, 112,  78,  40, "",                      F::kW, kWindowText, kNoColor,   true,  -1, nullptr,             "plug_out"},
  {"Image3",   K::kImage,    nullptr,   32, 112,  78,  40, "",                      F::kW, kWindowText, kNoColor,   false, -1, nullptr,             "plug_in"},
  {"Label17",  K::kLabel,    nullptr,  152, 424,  39,  12, "Label17",               F::kW, kWindowText, kNoColor,   true,  -1, nullptr,             nullptr},
  {"Label20",  K::kLabel,    nullptr,  250, 325,   6,  12, "",                      F::kG, kGray,       kNoColor,   false, -1, nullptr,             nullptr},
  {"Label22",  K::kLabel,    nullptr,  192, 328,   4,  12, "",                      F::kW, kWindowText, kNoColor,   false, -1, nullptr,             nullptr},
  {"Label1",   K::kLabel,    nullptr,   20, 248,  51,  12, "SMPLNG",                F::kP, kWindowText, kNoColor,   true,  -1, nullptr,             nullptr},
  {"Label19",  K::kLabel,    nullptr,   20, 290,  85,  12, "SAVE INTRVL",           F::kP, kWindowText, kNoColor,   true,  -1, nullptr,             nullptr},
  {"Image4",   K::kImage,    nullptr,  104, 264,  25,  33, "",                      F::kW, kWindowText, kNoColor,   false, -1, "ComboBox5Change",   "bluetooth"},
  {"Button2",  K::kButton,   nullptr,  687, 322,  50,  20, "Stop",                  F::kB, kWindowText, kNoColor,   false,  7, "Button2Click",      nullptr},
  {"Panel2",   K::kPanel,    nullptr,   10,  12, 130,  90, "",                      F::kW, kWindowText, kGroupBack, true,  10, nullptr,             nullptr},
  {"Label2",   K::kLabel,    "Panel2",  10,  25,  42,  12, "MODEL ",                F::kB, kGrayText,   kNoColor,   true,  -1, "Button1Click",      nullptr},
  {"Label3",   K::kLabel,    "Panel2",  10,  45,  28,  12, "RLS=",                  F::kB, kGrayText,   kNoColor,   true,  -1, "Button1Click",      nullptr},
  {"Label4",   K::kLabel,    "Panel2",  10,  65,  35,  12, "My_ID",                 F::kB, kWindowText, kNoColor,   true,  -1, "Label4Click",       nullptr},
  {"Label10",  K::kLabel,    "Panel2",   7,   5,  98,  12, "BASIC SETTINGS",        F::kB, kGroupTitle, kGroupBack, true,  -1, "Label10Click",      nullptr},
  {"ListBox1", K::kListBox,  nullptr,  304, 368, 169, 153, "",                      F::kW, kWindowText, kNoColor,   true,   0, nullptr,             nullptr},
  {"ListBox2", K::kListBox,  nullptr,  488, 368, 113, 161, "",                      F::kW, kWindowText, kNoColor,   true,   1, nullptr,             nullptr},
  {"Edit1",    K::kEdit,     nullptr,  608, 368,  49,  20, "Edit1",                 F::kW, kWindowText, kNoColor,   true,   2, nullptr,             nullptr},
  {"Edit2",    K::kEdit,     nullptr,  608, 392,  49,  20, "Edit2",                 F::kW, kWindowText, kNoColor,   true,   3, nullptr,             nullptr},
  {"Edit3",    K::kEdit,     nullptr,  664, 392,  41,  20, "Edit3",                 F::kW, kWindowText, kNoColor,   true,   4, nullptr,             nullptr},
  {"Memo1",    K::kMemo,     nullptr,   16, 368, 121, 105, "Memo1",                 F::kW, kWindowText, kNoColor,   true,   5, nullptr,             nullptr},
  {"Button1",  K::kButton,   nullptr,  688, 322,  49,  20, "5msec",                 F::kB, kWindowText, kNoColor,   true,   6, "Button1Click",      nullptr},
  {"TrackBar1",K::kTrackBar, nullptr,  472, 320, 150,  22, "",                      F::kW, kWindowText, kNoColor,   false,  8, "TrackBar1Change",   nullptr},
  {"Panel1",   K::kPanel,    nullptr,   10, 165, 130,  84, "",                      F::kW, kWindowText, kGroupBack, true,   9, nullptr,             nullptr},
  {"Label5",   K::kLabel,    "Panel1",  10,  25,  42,  12, "RECMAX",                F::kB, kGrayText,   kNoColor,   true,  -1, nullptr,             nullptr},
  {"Label6",   K::kLabel,    "Panel1",  10,  45,  42,  12, "RECCNT",                F::kB, kBtnText,    kNoColor,   true,  -1, "Label6Click",       nullptr},
  {"Label7",   K::kLabel,    "Panel1",  10,  65,  21,  12, "LOG",                   F::kB, kWindowText, kNoColor,   true,  -1, "Label7Click",       nullptr},
  {"Label8",   K::kLabel,    "Panel1",  10,  85,  42,  12, "SMPLNG",                F::kB, kWindowText, kNoColor,   false, -1, "Label8Click",       nullptr},
  {"Label9",   K::kLabel,    "Panel1",   7,   5, 112,  12, "LOGGING SETTINGS",      F::kB, kGroupTitle, kNoColor,   true,  -1, "Label9Click",       nullptr},
  {"Label18",  K::kLabel,    "Panel1",  10, 105,  42,  12, "DETECT",                F::kB, kWindowText, kNoColor,   false, -1, "Label18Click",      nullptr},
  {"Edit4",    K::kEdit,     nullptr,  152, 368,  97,  20, "Edit4",                 F::kW, kWindowText, kNoColor,   true,  11, nullptr,             nullptr},
  {"Panel3",   K::kPanel,    nullptr,  162,  10, 280,  50, "",                      F::kW, kWindowText, kWhite,     true,  12, "Panel3Click",       nullptr},
  {"Label11",  K::kLabel,    "Panel3",   5,   8,  42,  12, "X-AXIS",                F::kB, kFuchsia,    kWhite,     true,  -1, "Label11Click",      nullptr},
  {"Label12",  K::kLabel,    "Panel3",   5,  20,  42,  12, "Y-AXIS",                F::kB, kBlue,       kWhite,     true,  -1, "Label12Click",      nullptr},
  {"Label13",  K::kLabel,    "Panel3",   5,  32,  42,  12, "Z-AXIS",                F::kB, kGreen,      kWhite,     true,  -1, "Label13Click",      nullptr},
  {"Label14",  K::kLabel,    "Panel3",  60,   8, 210,  12, kStatsTemplate,          F::kB, kGray,       kWhite,     true,  -1, nullptr,             nullptr},
  {"Label15",  K::kLabel,    "Panel3",  60,  20, 210,  12, kStatsTemplate,          F::kB, kGray,       kWhite,     true,  -1, nullptr,             nullptr},
  {"Label16",  K::kLabel,    "Panel3",  60,  32, 210,  12, kStatsTemplate,          F::kB, kGray,       kWhite,     true,  -1, nullptr,             nullptr},
  {"Edit5",    K::kEdit,     nullptr,  152, 392,  97,  20, "Edit5",                 F::kW, kWindowText, kNoColor,   true,  13, nullptr,             nullptr},
  {"ComboBox1",K::kComboBox, nullptr,  378, 325,  80,  20, "ComboBox1",             F::kW, kWindowText, kNoColor,   false, 14, "ComboBox1Change",   nullptr},
  {"ComboBox2",K::kComboBox, nullptr,   16, 265,  60,  20, "ComboBox1",             F::kW, kWindowText, kNoColor,   false, 15, "ComboBox2Change",   nullptr},
  {"ComboBox3",K::kComboBox, nullptr,   16, 305,  49,  20, "1\xE5\x88\x86",         F::kW, kWindowText, kNoColor,   true,  16, "ComboBox3Change",   nullptr},
  {"ComboBox4",K::kComboBox, nullptr,  253, 325,  60,  20, "ComboBox1",             F::kW, kWindowText, kNoColor,   true,  17, nullptr,             nullptr},
  {"Button3",  K::kButton,   nullptr,  740, 322,  50,  20, "Record",                F::kB, kWindowText, kNoColor,   true,  18, "Button3Click",      nullptr},
  {"Button4",  K::kButton,   nullptr,  793,   2,  12,  12, "\xC3\x97",              F::kB, kWindowText, kNoColor,   true,  19, "Button4Click",      nullptr},
  {"Button5",  K::kButton,   nullptr,  168, 322,  40,  17, "Save",                  F::kB, kWindowText, kNoColor,   false, 20, "Button5Click",      nullptr},
  {"Button6",  K::kButton,   nullptr,    2,   2,  12,  12, "\xE3\x83\xBB",          F::kB, kWindowText, kNoColor,   true,  21, "Button6Click",      nullptr},
  {"Button7",  K::kButton,   nullptr,  793, 335,  12,  12, "\xE2\x86\x93",          F::kB, kWindowText, kNoColor,   true,  22, "Button7Click",      nullptr},
  {"Edit6",    K::kEdit,     nullptr,  635, 322,  49,  20, "0",                     F::kW, kWindowText, kNoColor,   false, 23, nullptr,             nullptr},
  {"Button8",  K::kButton,   nullptr,  200, 322,  40,  17, "Exagg",                 F::kW, kWindowText, kNoColor,   true,  24, "Button8Click",      nullptr},
  {"ListBox3", K::kListBox,  nullptr,  640, 432,  97, 129, "",                      F::kW, kWindowText, kNoColor,   true,  25, nullptr,             nullptr},
  {"Edit7",    K::kEdit,     nullptr,  648, 568,  57,  20, "Edit7",                 F::kW, kWindowText, kNoColor,   true,  26, nullptr,             nullptr},
  {"ComboBox5",K::kComboBox, nullptr,   64, 304,  97,  20, "",                      F::kW, kWindowText, kNoColor,   false, 27, "ComboBox5Change",   nullptr},
  {"ListBox4", K::kListBox,  nullptr,  152, 448, 137, 137, "",                      F::kW, kWindowText, kNoColor,   true,  28, nullptr,             nullptr},
  {"Button9",  K::kButton,   nullptr,  128, 272,  25,  17, "CLS",                   F::kW, kWindowText, kNoColor,   true,  29, "Button9Click",      nullptr},
};
// clang-format on

const std::size_t kControlCount = sizeof(kControlTable) / sizeof(kControlTable[0]);

}  // namespace varo
