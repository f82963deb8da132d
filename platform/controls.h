#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/control_layout.h"

namespace varo {

// The window's controls as data. The program writes these; the shell copies
// every control whose Version() changed into its widget after each event, so a
// text set by the program never runs a change handler. Each kind of control
// names its ControlKind as kKind, so that a table of controls can be checked.
class Control {
 public:
  Control() = default;
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  std::uint64_t Version() const { return version_; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { Assign(visible_, visible); }
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left) { Assign(left_, left); }
  void SetTop(int top) { Assign(top_, top); }
  void SetBounds(int left, int top, int width, int height) {
    Assign(left_, left);
    Assign(top_, top);
    Assign(width_, width);
    Assign(height_, height);
  }

 protected:
  template <typename T>
  void Assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    ++version_;
  }
  void Touch() { ++version_; }

 private:
  std::uint64_t version_ = 0;
  bool visible_ = true;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
};

// A control with one caption or text (labels, buttons, edit boxes, panels).
class TextControl : public Control {
 public:
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text) { Assign(text_, text); }
  // The same, under the name labels and buttons use.
  const std::string& Caption() const { return text_; }
  void SetCaption(const std::string& caption) { Assign(text_, caption); }

 private:
  std::string text_;
};

class Label : public TextControl {
 public:
  static constexpr ControlKind kKind = ControlKind::kLabel;
};

class Button : public TextControl {
 public:
  static constexpr ControlKind kKind = ControlKind::kButton;
};

class Edit : public TextControl {
 public:
  static constexpr ControlKind kKind = ControlKind::kEdit;
};

class Panel : public TextControl {
 public:
  static constexpr ControlKind kKind = ControlKind::kPanel;
};

// A multi-line text; SetText splits it into lines at each line feed.
class Memo : public TextControl {
 public:
  static constexpr ControlKind kKind = ControlKind::kMemo;
  void Clear() { SetText(std::string()); }
  std::vector<std::string> Lines() const;
};

class ListBox : public Control {
 public:
  static constexpr ControlKind kKind = ControlKind::kListBox;
  const std::vector<std::string>& Items() const { return items_; }
  void Clear() { Assign(items_, std::vector<std::string>()); }
  void Add(const std::string& item) {
    items_.push_back(item);
    Touch();
  }
  void SetItems(const std::vector<std::string>& items) { Assign(items_, items); }

 private:
  std::vector<std::string> items_;
};

// An editable drop-down list: besides choosing an item the user can type.
class ComboBox : public Control {
 public:
  static constexpr ControlKind kKind = ControlKind::kComboBox;
  const std::vector<std::string>& Items() const { return items_; }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text) { Assign(text_, text); }
  // Empties the list and the shown text.
  void Clear() {
    Assign(items_, std::vector<std::string>());
    Assign(text_, std::string());
  }
  void AddItem(const std::string& item) {
    items_.push_back(item);
    Touch();
  }

 private:
  std::vector<std::string> items_;
  std::string text_;
};

// A picture. The chart image also carries the canvas the program draws on.
class Image : public Control {
 public:
  static constexpr ControlKind kKind = ControlKind::kImage;
  Canvas* GetCanvas() const { return canvas_; }
  void AttachCanvas(Canvas* canvas) { canvas_ = canvas; }

 private:
  Canvas* canvas_ = nullptr;
};

class TrackBar : public Control {
 public:
  static constexpr ControlKind kKind = ControlKind::kTrackBar;
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetRange(int min, int max) {
    Assign(min_, min);
    Assign(max_, max);
  }
  void SetPosition(int position) { Assign(position_, position); }

 private:
  int min_ = 0;
  int max_ = 10;
  int position_ = 0;
};

// A timer fires every Interval() ms while the interval is not 0.
class Timer {
 public:
  explicit Timer(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  std::uint64_t Version() const { return version_; }
  int Interval() const { return interval_; }
  bool Running() const { return interval_ > 0; }
  void SetInterval(int ms) {
    if (ms != interval_) {
      interval_ = ms;
      ++version_;
    }
  }

 private:
  std::string name_;
  std::uint64_t version_ = 0;
  int interval_ = 0;
};

}  // namespace varo
