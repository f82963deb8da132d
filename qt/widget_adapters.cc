#include "qt/widget_adapters.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

#include "qt/control_widgets.h"
#include "qt/fonts.h"
#include "qt/pictures.h"

namespace varo {

namespace {

// The stand-in faces draw underscores a row lower than the designed ones.
constexpr int kLabelDescentRoom = 2;

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

QStringList ToQStringList(const std::vector<std::string>& items) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items) list.append(ToQString(item));
  return list;
}

QStringList ItemsOf(const QComboBox& combo) {
  QStringList list;
  for (int i = 0; i < combo.count(); ++i) list.append(combo.itemText(i));
  return list;
}

QStringList ItemsOf(const QListWidget& list_widget) {
  QStringList list;
  for (int i = 0; i < list_widget.count(); ++i) list.append(list_widget.item(i)->text());
  return list;
}

// Shows a combo box's text from its first character.
void ShowFromStart(QComboBox& combo) {
  if (combo.lineEdit() != nullptr) combo.lineEdit()->setCursorPosition(0);
}

void SetColour(QWidget& widget, QPalette::ColorRole role, Color color) {
  QPalette palette = widget.palette();
  palette.setColor(role, QColor(static_cast<QRgb>(color)));
  widget.setPalette(palette);
}

// An adapter that knows its control and its widget by their own types.
template <typename Kind, typename Shown>
class AdapterOf : public WidgetAdapter {
 protected:
  AdapterOf(Kind& control, Shown* shown) : WidgetAdapter(control, shown), control_(control) {}
  Kind& control() const { return control_; }
  Shown& shown() const { return *static_cast<Shown*>(Widget()); }
  // Runs on_event, if there is one, when the widget is clicked.
  void ConnectClick(const std::function<void()>& on_event) {
    if (on_event) Connect(shown(), &Shown::clicked, on_event);
  }

 private:
  Kind& control_;
};

class ImageAdapter final : public AdapterOf<Image, PictureView> {
 public:
  ImageAdapter(Image& image, const ControlRow& row, QWidget* parent,
               const std::function<void()>& on_event)
      : AdapterOf(image, new PictureView(parent)) {
    SetColour(shown(), QPalette::Text, row.font_color);
    if (image.GetCanvas() != nullptr) {
      shown().SetCanvas(image.GetCanvas());
    } else if (row.picture != nullptr) {
      shown().SetPicture(LoadPicture(row.picture));
    }
    ConnectClick(on_event);
  }
  Canvas* ShownCanvas() const override { return control().GetCanvas(); }

 private:
  void ShowContent(QRect& /*geometry*/) override {}
};

class LabelAdapter final : public AdapterOf<Label, ClickLabel> {
 public:
  LabelAdapter(Label& label, const ControlRow& row, QWidget* parent,
               const std::function<void()>& on_event)
      : AdapterOf(label, new ClickLabel(parent)) {
    shown().setAlignment(Qt::AlignLeft | Qt::AlignTop);
    shown().setTextFormat(Qt::PlainText);
    shown().setMargin(0);
    shown().setIndent(0);
    SetColour(shown(), QPalette::WindowText, row.font_color);
    ConnectClick(on_event);
  }

 private:
  void ShowContent(QRect& geometry) override {
    const QString text = ToQString(control().Caption());
    shown().setText(text);
    // Labels size themselves to their text.
    const QFontMetrics metrics(shown().font());
    geometry.setWidth(metrics.horizontalAdvance(text));
    geometry.setHeight(std::max(control().Height(), metrics.height() + kLabelDescentRoom));
  }
};

class ButtonAdapter final : public AdapterOf<Button, QPushButton> {
 public:
  ButtonAdapter(Button& button, const ControlRow& row, QWidget* parent,
                const std::function<void()>& on_event)
      : AdapterOf(button, new QPushButton(parent)) {
    SetColour(shown(), QPalette::ButtonText, row.font_color);
    ConnectClick(on_event);
  }

 private:
  void ShowContent(QRect& /*geometry*/) override {
    shown().setText(ToQString(control().Caption()));
  }
};

class PanelAdapter final : public AdapterOf<Panel, ClickPanel> {
 public:
  PanelAdapter(Panel& panel, const ControlRow& row, QWidget* parent,
               const std::function<void()>& on_event)
      : AdapterOf(panel, new ClickPanel(parent)) {
    shown().setFrameShape(QFrame::NoFrame);
    SetColour(shown(), QPalette::Text, row.font_color);
    ConnectClick(on_event);
  }

 private:
  void ShowContent(QRect& /*geometry*/) override {}
};

class ListBoxAdapter final : public AdapterOf<ListBox, QListWidget> {
 public:
  ListBoxAdapter(ListBox& list, const ControlRow& row, QWidget* parent)
      : AdapterOf(list, new QListWidget(parent)) {
    SetColour(shown(), QPalette::Text, row.font_color);
  }

 private:
  void ShowContent(QRect& /*geometry*/) override {
    const QStringList items = ToQStringList(control().Items());
    if (ItemsOf(shown()) != items) {
      shown().clear();
      shown().addItems(items);
    }
  }
};

class EditAdapter final : public AdapterOf<Edit, QLineEdit> {
 public:
  EditAdapter(Edit& edit, const ControlRow& row, QWidget* parent,
              const std::function<void()>& on_event)
      : AdapterOf(edit, new QLineEdit(parent)) {
    SetColour(shown(), QPalette::Text, row.font_color);
    Connect(shown(), &QLineEdit::textEdited, [this, on_event](const QString& text) {
      control().SetText(text.toStdString());
      TookUsersChange();
      if (on_event) on_event();
    });
  }

 private:
  void ShowContent(QRect& /*geometry*/) override {
    const QString text = ToQString(control().Text());
    if (shown().text() != text) shown().setText(text);
  }
};

class MemoAdapter final : public AdapterOf<Memo, QPlainTextEdit> {
 public:
  MemoAdapter(Memo& memo, const ControlRow& row, QWidget* parent)
      : AdapterOf(memo, new QPlainTextEdit(parent)) {
    shown().setLineWrapMode(QPlainTextEdit::NoWrap);
    shown().setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    shown().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on through the window, as it does from every other control.
    shown().setTabChangesFocus(true);
    SetColour(shown(), QPalette::Text, row.font_color);
  }

 private:
  void ShowContent(QRect& /*geometry*/) override {
    const QString text = ToQString(control().Text());
    if (shown().toPlainText() != text) shown().setPlainText(text);
  }
};

class TrackBarAdapter final : public AdapterOf<TrackBar, QSlider> {
 public:
  TrackBarAdapter(TrackBar& bar, const ControlRow& row, QWidget* parent,
                  const std::function<void()>& on_event)
      : AdapterOf(bar, new QSlider(Qt::Horizontal, parent)) {
    shown().setTickPosition(QSlider::TicksBelow);
    shown().setTickInterval(1);
    shown().setPageStep(1);
    SetColour(shown(), QPalette::Text, row.font_color);
    Connect(shown(), &QSlider::valueChanged, [this, on_event](int value) {
      control().SetPosition(value);
      TookUsersChange();
      if (on_event) on_event();
    });
  }

 private:
  void ShowContent(QRect& /*geometry*/) override {
    shown().setRange(control().Min(), control().Max());
    shown().setValue(control().Position());
  }
};

class ComboBoxAdapter final : public AdapterOf<ComboBox, QComboBox> {
 public:
  ComboBoxAdapter(ComboBox& box, const ControlRow& row, QWidget* parent, QStyle* style,
                  const std::function<void()>& on_event)
      : AdapterOf(box, new QComboBox(parent)) {
    shown().setEditable(true);
    shown().setInsertPolicy(QComboBox::NoInsert);
    // The user's typing is the text, key by key: nothing is completed.
    shown().setCompleter(nullptr);
    shown().setStyle(style);
    SetColour(shown(), QPalette::Text, row.font_color);
    Connect(shown(), &QComboBox::editTextChanged, [this, on_event](const QString& text) {
      control().SetText(text.toStdString());
      TookUsersChange();
      if (on_event) on_event();
    });
    // A chosen item is shown from its start, like a text the program sets.
    Connect(shown(), &QComboBox::activated, [this] { ShowFromStart(shown()); });
  }

 private:
  void ShowContent(QRect& /*geometry*/) override {
    QComboBox& combo = shown();
    const QStringList items = ToQStringList(control().Items());
    if (ItemsOf(combo) != items) {
      combo.clear();
      combo.addItems(items);
      combo.setCurrentIndex(-1);
      // The drop-down list is wide enough for its longest item.
      combo.view()->setMinimumWidth(combo.view()->sizeHintForColumn(0) +
                                    2 * combo.view()->frameWidth());
    }
    const QString text = ToQString(control().Text());
    if (combo.currentText() != text) combo.setEditText(text);
    // Where the user is typing, the cursor stays where they type.
    if (!combo.hasFocus()) ShowFromStart(combo);
  }
};

std::unique_ptr<WidgetAdapter> AdapterForKind(const ControlRow& row, Control& control,
                                              QWidget* parent, QStyle* combo_style,
                                              const std::function<void()>& on_event) {
  // The control table holds each row's kind to its member's type, so the
  // control is of the kind the row says.
  switch (row.kind) {
    case ControlKind::kImage:
      return std::make_unique<ImageAdapter>(static_cast<Image&>(control), row, parent, on_event);
    case ControlKind::kLabel:
      return std::make_unique<LabelAdapter>(static_cast<Label&>(control), row, parent, on_event);
    case ControlKind::kButton:
      return std::make_unique<ButtonAdapter>(static_cast<Button&>(control), row, parent, on_event);
    case ControlKind::kPanel:
      return std::make_unique<PanelAdapter>(static_cast<Panel&>(control), row, parent, on_event);
    case ControlKind::kListBox:
      return std::make_unique<ListBoxAdapter>(static_cast<ListBox&>(control), row, parent);
    case ControlKind::kEdit:
      return std::make_unique<EditAdapter>(static_cast<Edit&>(control), row, parent, on_event);
    case ControlKind::kMemo:
      return std::make_unique<MemoAdapter>(static_cast<Memo&>(control), row, parent);
    case ControlKind::kTrackBar:
      return std::make_unique<TrackBarAdapter>(static_cast<TrackBar&>(control), row, parent,
                                               on_event);
    case ControlKind::kComboBox:
      return std::make_unique<ComboBoxAdapter>(static_cast<ComboBox&>(control), row, parent,
                                               combo_style, on_event);
  }
  return nullptr;
}

}  // namespace

WidgetAdapter::~WidgetAdapter() {
  for (const QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
}

void WidgetAdapter::Sync() {
  if (control_.Version() == synced_) return;
  synced_ = control_.Version();
  const QSignalBlocker blocker(widget_);
  QRect geometry(control_.Left(), control_.Top(), control_.Width(), control_.Height());
  ShowContent(geometry);
  if (widget_->geometry() != geometry) widget_->setGeometry(geometry);
  widget_->setHidden(!control_.Visible());
}

std::unique_ptr<WidgetAdapter> MakeWidgetAdapter(const ControlRow& row, Control& control,
                                                 QWidget* parent, QStyle* combo_style,
                                                 const std::function<void()>& on_event) {
  std::unique_ptr<WidgetAdapter> adapter =
      AdapterForKind(row, control, parent, combo_style, on_event);
  QWidget& widget = *adapter->Widget();
  widget.setObjectName(row.name);
  widget.setFont(FontFor(row.font));
  if (row.background != kNoColor) {
    SetColour(widget, QPalette::Window, row.background);
    widget.setAutoFillBackground(true);
  }
  return adapter;
}

}  // namespace varo
