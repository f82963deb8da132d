#include "window/control_table.h"

#include <iterator>

#include "window/tform1.h"

namespace varo {

namespace {

using F = FontKind;
constexpr Color kGroupBack = kWindowBackground;
constexpr const char* kStatsTemplate = "max=xx.xx min=xx.xx avr==xx.xx";

template <typename Member>
struct MemberType;
template <typename T, typename Owner>
struct MemberType<T Owner::*> {
  using Type = T;
};

template <auto kMember>
Control& ControlAt(WindowControls& controls) {
  return controls.*kMember;
}

// The member of a row, as the row's kind: any other type fails the build.
template <ControlKind kKind, auto kMember>
constexpr ControlAccess MemberOfKind() {
  static_assert(MemberType<decltype(kMember)>::Type::kKind == kKind,
                "a control's kind in the control table must be the type of its member");
  return &ControlAt<kMember>;
}

}  // namespace

// clang-format off
// The first columns of a row: the member's name, its kind, the member itself.
#define VARO_CONTROL(member, kind) \
  #member, ControlKind::kind, MemberOfKind<ControlKind::kind, &LaidOutControls::member>(), \
      sizeof(LaidOutControls::member)

constexpr ControlRow kControlTable[] = {
  // member, kind                      parent    left  top    w    h  caption             font   colour       back        shown  tab  event                     picture
  {VARO_CONTROL(Image1, kImage),       nullptr,  162,   6, 640, 300, "",                 F::kW, kWindowText, kNoColor,   true,  -1, nullptr,                  "chart"},
  {VARO_CONTROL(Image2, kImage),       nullptr,   32, 112,  78,  40, "",                 F::kW, kWindowText, kNoColor,   true,  -1, nullptr,                  "plug_out"},
  {VARO_CONTROL(Image3, kImage),       nullptr,   32, 112,  78,  40, "",                 F::kW, kWindowText, kNoColor,   false, -1, nullptr,                  "plug_in"},
  {VARO_CONTROL(Label17, kLabel),      nullptr,  152, 424,  39,  12, "Label17",          F::kW, kWindowText, kNoColor,   true,  -1, nullptr,                  nullptr},
  {VARO_CONTROL(Label20, kLabel),      nullptr,  250, 325,   6,  12, "",                 F::kG, kGray,       kNoColor,   false, -1, nullptr,                  nullptr},
  {VARO_CONTROL(Label22, kLabel),      nullptr,  192, 328,   4,  12, "",                 F::kW, kWindowText, kNoColor,   false, -1, nullptr,                  nullptr},
  {VARO_CONTROL(Label1, kLabel),       nullptr,   20, 248,  51,  12, "SMPLNG",           F::kP, kWindowText, kNoColor,   true,  -1, nullptr,                  nullptr},
  {VARO_CONTROL(Label19, kLabel),      nullptr,   20, 290,  85,  12, "SAVE INTRVL",      F::kP, kWindowText, kNoColor,   true,  -1, nullptr,                  nullptr},
  {VARO_CONTROL(Image4, kImage),       nullptr,  104, 264,  25,  33, "",                 F::kW, kWindowText, kNoColor,   false, -1, &TForm1::ComboBox5Change, "bluetooth"},
  {VARO_CONTROL(Button2, kButton),     nullptr,  687, 322,  50,  20, "Stop",             F::kB, kWindowText, kNoColor,   false,  7, &TForm1::Button2Click,    nullptr},
  {VARO_CONTROL(Panel2, kPanel),       nullptr,   10,  12, 130,  90, "",                 F::kW, kWindowText, kGroupBack, true,  10, nullptr,                  nullptr},
  {VARO_CONTROL(Label2, kLabel),       "Panel2",  10,  25,  42,  12, "MODEL ",           F::kB, kGrayText,   kNoColor,   true,  -1, &TForm1::Button1Click,    nullptr},
  {VARO_CONTROL(Label3, kLabel),       "Panel2",  10,  45,  28,  12, "RLS=",             F::kB, kGrayText,   kNoColor,   true,  -1, &TForm1::Button1Click,    nullptr},
  {VARO_CONTROL(Label4, kLabel),       "Panel2",  10,  65,  35,  12, "My_ID",            F::kB, kWindowText, kNoColor,   true,  -1, &TForm1::Label4Click,     nullptr},
  {VARO_CONTROL(Label10, kLabel),      "Panel2",   7,   5,  98,  12, "BASIC SETTINGS",   F::kB, kGroupTitle, kGroupBack, true,  -1, &TForm1::Label10Click,    nullptr},
  {VARO_CONTROL(ListBox1, kListBox),   nullptr,  304, 368, 169, 153, "",                 F::kW, kWindowText, kNoColor,   true,   0, nullptr,                  nullptr},
  {VARO_CONTROL(ListBox2, kListBox),   nullptr,  488, 368, 113, 161, "",                 F::kW, kWindowText, kNoColor,   true,   1, nullptr,                  nullptr},
  {VARO_CONTROL(Edit1, kEdit),         nullptr,  608, 368,  49,  20, "Edit1",            F::kW, kWindowText, kNoColor,   true,   2, nullptr,                  nullptr},
  {VARO_CONTROL(Edit2, kEdit),         nullptr,  608, 392,  49,  20, "Edit2",            F::kW, kWindowText, kNoColor,   true,   3, nullptr,                  nullptr},
  {VARO_CONTROL(Edit3, kEdit),         nullptr,  664, 392,  41,  20, "Edit3",            F::kW, kWindowText, kNoColor,   true,   4, nullptr,                  nullptr},
  {VARO_CONTROL(Memo1, kMemo),         nullptr,   16, 368, 121, 105, "Memo1",            F::kW, kWindowText, kNoColor,   true,   5, nullptr,                  nullptr},
  {VARO_CONTROL(Button1, kButton),     nullptr,  688, 322,  49,  20, "5msec",            F::kB, kWindowText, kNoColor,   true,   6, &TForm1::Button1Click,    nullptr},
  {VARO_CONTROL(TrackBar1, kTrackBar), nullptr,  472, 320, 150,  22, "",                 F::kW, kWindowText, kNoColor,   false,  8, &TForm1::TrackBar1Change, nullptr},
  {VARO_CONTROL(Panel1, kPanel),       nullptr,   10, 165, 130,  84, "",                 F::kW, kWindowText, kGroupBack, true,   9, nullptr,                  nullptr},
  {VARO_CONTROL(Label5, kLabel),       "Panel1",  10,  25,  42,  12, "RECMAX",           F::kB, kGrayText,   kNoColor,   true,  -1, nullptr,                  nullptr},
  {VARO_CONTROL(Label6, kLabel),       "Panel1",  10,  45,  42,  12, "RECCNT",           F::kB, kBtnText,    kNoColor,   true,  -1, &TForm1::Label6Click,     nullptr},
  {VARO_CONTROL(Label7, kLabel),       "Panel1",  10,  65,  21,  12, "LOG",              F::kB, kWindowText, kNoColor,   true,  -1, &TForm1::Label7Click,     nullptr},
  {VARO_CONTROL(Label8, kLabel),       "Panel1",  10,  85,  42,  12, "SMPLNG",           F::kB, kWindowText, kNoColor,   false, -1, &TForm1::Label8Click,     nullptr},
  {VARO_CONTROL(Label9, kLabel),       "Panel1",   7,   5, 112,  12, "LOGGING SETTINGS", F::kB, kGroupTitle, kNoColor,   true,  -1, &TForm1::Label9Click,     nullptr},
  {VARO_CONTROL(Label18, kLabel),      "Panel1",  10, 105,  42,  12, "DETECT",           F::kB, kWindowText, kNoColor,   false, -1, &TForm1::Label18Click,    nullptr},
  {VARO_CONTROL(Edit4, kEdit),         nullptr,  152, 368,  97,  20, "Edit4",            F::kW, kWindowText, kNoColor,   true,  11, nullptr,                  nullptr},
  {VARO_CONTROL(Panel3, kPanel),       nullptr,  162,  10, 280,  50, "",                 F::kW, kWindowText, kWhite,     true,  12, &TForm1::Panel3Click,     nullptr},
  {VARO_CONTROL(Label11, kLabel),      "Panel3",   5,   8,  42,  12, "X-AXIS",           F::kB, kFuchsia,    kWhite,     true,  -1, &TForm1::Label11Click,    nullptr},
  {VARO_CONTROL(Label12, kLabel),      "Panel3",   5,  20,  42,  12, "Y-AXIS",           F::kB, kBlue,       kWhite,     true,  -1, &TForm1::Label12Click,    nullptr},
  {VARO_CONTROL(Label13, kLabel),      "Panel3",   5,  32,  42,  12, "Z-AXIS",           F::kB, kGreen,      kWhite,     true,  -1, &TForm1::Label13Click,    nullptr},
  {VARO_CONTROL(Label14, kLabel),      "Panel3",  60,   8, 210,  12, kStatsTemplate,     F::kB, kGray,       kWhite,     true,  -1, nullptr,                  nullptr},
  {VARO_CONTROL(Label15, kLabel),      "Panel3",  60,  20, 210,  12, kStatsTemplate,     F::kB, kGray,       kWhite,     true,  -1, nullptr,                  nullptr},
  {VARO_CONTROL(Label16, kLabel),      "Panel3",  60,  32, 210,  12, kStatsTemplate,     F::kB, kGray,       kWhite,     true,  -1, nullptr,                  nullptr},
  {VARO_CONTROL(Edit5, kEdit),         nullptr,  152, 392,  97,  20, "Edit5",            F::kW, kWindowText, kNoColor,   true,  13, nullptr,                  nullptr},
  {VARO_CONTROL(ComboBox1, kComboBox), nullptr,  378, 325,  80,  20, "ComboBox1",        F::kW, kWindowText, kNoColor,   false, 14, &TForm1::ComboBox1Change, nullptr},
  {VARO_CONTROL(ComboBox2, kComboBox), nullptr,   16, 265,  60,  20, "ComboBox1",        F::kW, kWindowText, kNoColor,   false, 15, &TForm1::ComboBox2Change, nullptr},
  {VARO_CONTROL(ComboBox3, kComboBox), nullptr,   16, 305,  49,  20, "1\xE5\x88\x86",    F::kW, kWindowText, kNoColor,   true,  16, &TForm1::ComboBox3Change, nullptr},
  {VARO_CONTROL(ComboBox4, kComboBox), nullptr,  253, 325,  60,  20, "ComboBox1",        F::kW, kWindowText, kNoColor,   true,  17, nullptr,                  nullptr},
  {VARO_CONTROL(Button3, kButton),     nullptr,  740, 322,  50,  20, "Record",           F::kB, kWindowText, kNoColor,   true,  18, &TForm1::Button3Click,    nullptr},
  {VARO_CONTROL(Button4, kButton),     nullptr,  793,   2,  12,  12, "\xC3\x97",         F::kB, kWindowText, kNoColor,   true,  19, &TForm1::Button4Click,    nullptr},
  {VARO_CONTROL(Button5, kButton),     nullptr,  168, 322,  40,  17, "Save",             F::kB, kWindowText, kNoColor,   false, 20, &TForm1::Button5Click,    nullptr},
  {VARO_CONTROL(Button6, kButton),     nullptr,    2,   2,  12,  12, "\xE3\x83\xBB",     F::kB, kWindowText, kNoColor,   true,  21, &TForm1::Button6Click,    nullptr},
  {VARO_CONTROL(Button7, kButton),     nullptr,  793, 335,  12,  12, "\xE2\x86\x93",     F::kB, kWindowText, kNoColor,   true,  22, &TForm1::Button7Click,    nullptr},
  {VARO_CONTROL(Edit6, kEdit),         nullptr,  635, 322,  49,  20, "0",                F::kW, kWindowText, kNoColor,   false, 23, nullptr,                  nullptr},
  {VARO_CONTROL(Button8, kButton),     nullptr,  200, 322,  40,  17, "Exagg",            F::kW, kWindowText, kNoColor,   true,  24, &TForm1::Button8Click,    nullptr},
  {VARO_CONTROL(ListBox3, kListBox),   nullptr,  640, 432,  97, 129, "",                 F::kW, kWindowText, kNoColor,   true,  25, nullptr,                  nullptr},
  {VARO_CONTROL(Edit7, kEdit),         nullptr,  648, 568,  57,  20, "Edit7",            F::kW, kWindowText, kNoColor,   true,  26, nullptr,                  nullptr},
  {VARO_CONTROL(ComboBox5, kComboBox), nullptr,   64, 304,  97,  20, "",                 F::kW, kWindowText, kNoColor,   false, 27, &TForm1::ComboBox5Change, nullptr},
  {VARO_CONTROL(ListBox4, kListBox),   nullptr,  152, 448, 137, 137, "",                 F::kW, kWindowText, kNoColor,   true,  28, nullptr,                  nullptr},
  {VARO_CONTROL(Button9, kButton),     nullptr,  128, 272,  25,  17, "CLS",              F::kW, kWindowText, kNoColor,   true,  29, &TForm1::Button9Click,    nullptr},
};
// clang-format on
#undef VARO_CONTROL

const std::size_t kControlCount = std::size(kControlTable);

namespace {

constexpr bool SameName(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// The members of LaidOutControls are controls alone, one after another without
// padding (every kind has a vtable and so the same alignment): the rows cover
// every member exactly when their sizes add up to the whole.
constexpr bool EveryMemberHasARow() {
  std::size_t rows_size = 0;
  for (const ControlRow& row : kControlTable) rows_size += row.member_size;
  return rows_size == sizeof(LaidOutControls);
}

// A name is its member's, so distinct names are distinct members.
constexpr bool EveryMemberHasOneRow() {
  for (std::size_t i = 0; i < kControlCount; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (SameName(kControlTable[i].name, kControlTable[j].name)) return false;
    }
  }
  return true;
}

// The shell creates the controls in the table's order, a parent before its children.
constexpr bool EveryParentIsAnEarlierPanel() {
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const char* parent = kControlTable[i].parent;
    if (parent == nullptr) continue;
    bool found = false;
    for (std::size_t j = 0; j < i && !found; ++j) {
      found =
          kControlTable[j].kind == ControlKind::kPanel && SameName(kControlTable[j].name, parent);
    }
    if (!found) return false;
  }
  return true;
}

static_assert(EveryMemberHasARow(), "a control of LaidOutControls has no row in the control table");
static_assert(EveryMemberHasOneRow(), "a control has two rows in the control table");
static_assert(EveryParentIsAnEarlierPanel(),
              "a control's parent must be a panel of an earlier row");

}  // namespace

}  // namespace varo
