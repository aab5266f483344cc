#pragma once
// The two controls of the three-dimensional chart: the check box 3次元表示
// (chk3D) above the chart and the track bar of the viewing angle (trb3D)
// right of it, shown only while the view is on, its minimum at the top.

#include <QObject>

class QCheckBox;
class QSlider;
class QWidget;

namespace zorvell::ui {

class View3DControls : public QObject {
    Q_OBJECT
public:
    // Both in `client` at their laid-out places, with their hints, names and
    // help topic; the view off, the angle at its start-up value.
    View3DControls(QWidget* client, QObject* parent);

    QCheckBox* checkBox() const { return checkBox_; }
    QSlider* trackBar() const { return trackBar_; }
    // What the view is: the box ticked and the track bar shown while it is
    // on. Raises `toggled` or `angleChanged` only where the value changes.
    void Show(bool on, int angle);

signals:
    // The box's every change of state, the program's too.
    void toggled(bool on);
    void angleChanged(int angle);

private:
    QCheckBox* checkBox_ = nullptr;
    QSlider* trackBar_ = nullptr;
};

}  // namespace zorvell::ui
