#pragma once

#include <QMetaObject>
#include <QRect>
#include <QStyle>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/controls.h"
#include "window/control_table.h"

namespace varo {

// The widget of one control of the window, one adapter per kind: built from
// the control's row, kept in step with the control, and handing what the user
// does back to it.
class WidgetAdapter {
 public:
  // Ends the adapter's connections: the widget outlives it, and closing the
  // window still sends its widgets' signals (a combo box losing the focus).
  virtual ~WidgetAdapter();
  WidgetAdapter(const WidgetAdapter&) = delete;
  WidgetAdapter& operator=(const WidgetAdapter&) = delete;

  QWidget* Widget() const { return widget_; }
  // The canvas the widget shows the pixels of; nullptr for all but the chart.
  virtual Canvas* ShownCanvas() const { return nullptr; }
  // Copies the control into the widget if it changed since the last copy. The
  // widget's signals are blocked meanwhile: a program's text runs no handler.
  void Sync();

 protected:
  WidgetAdapter(const Control& control, QWidget* widget) : control_(control), widget_(widget) {}
  // Shows what this kind shows of its control; geometry is the control's
  // bounds, which a kind may adjust.
  virtual void ShowContent(QRect& geometry) = 0;
  // The user's change has been written into the control: it needs no copy back.
  void TookUsersChange() { synced_ = control_.Version(); }
  // Connects a signal of the widget for as long as the adapter lives.
  template <typename Shown, typename Signal, typename Slot>
  void Connect(Shown& shown, Signal signal, Slot slot) {
    connections_.push_back(QObject::connect(&shown, signal, &shown, std::move(slot)));
  }

 private:
  const Control& control_;
  QWidget* widget_;
  std::uint64_t synced_ = ~std::uint64_t{0};
  std::vector<QMetaObject::Connection> connections_;
};

// The adapter of the control of a row, its widget a child of parent. on_event
// runs the row's handler; it is empty for a row without one.
std::unique_ptr<WidgetAdapter> MakeWidgetAdapter(const ControlRow& row, Control& control,
                                                 QWidget* parent, QStyle* combo_style,
                                                 const std::function<void()>& on_event);

}  // namespace varo
