/*
 * Builds the check box and the slider of the three-dimensional view, forwards their changes as
 * signals, and lets Show() set both from the program's state.
 */
#include "ui/view_3d_controls.h"

#include "commands/document.h"
#include "ui/help_topics.h"

#include <QCheckBox>
#include <QSlider>

#include <algorithm>

namespace zorvell::ui {

View3DControls::View3DControls(QWidget* client, QObject* parent) : QObject(parent) {
    checkBox_ = new QCheckBox(QStringLiteral("3次元表示(&A)"), client);
    checkBox_->setObjectName(QStringLiteral("chk3D"));
    // Never narrower than its caption needs with the substitute font.
    checkBox_->setGeometry(280, 5, std::max(89, checkBox_->sizeHint().width()), 17);
    checkBox_->setToolTip(QStringLiteral("3次元表示オプション"));
    // The caption names it for a screen reader, and its hint says more.
    checkBox_->setAccessibleDescription(checkBox_->toolTip());

    trackBar_ = new QSlider(Qt::Vertical, client);
    trackBar_->setObjectName(QStringLiteral("trb3D"));
    trackBar_->setGeometry(544, 32, 33, 329);
    trackBar_->setInvertedAppearance(true);  // the minimum at the top
    // Keys and wheel follow the reversed scale: Page Up lowers the value and so moves the handle
    // up.
    trackBar_->setInvertedControls(true);
    trackBar_->setTickPosition(QSlider::TicksRight);
    trackBar_->setTickInterval(1);
    trackBar_->setSingleStep(1);
    trackBar_->setPageStep(2);
    trackBar_->setRange(kAngle3DMinimum, kAngle3DMaximum);
    trackBar_->setValue(kAngle3DStart);
    trackBar_->setToolTip(QStringLiteral("3次元表示の俯瞰角度"));
    trackBar_->setAccessibleName(trackBar_->toolTip());
    trackBar_->setVisible(false);

    for (QWidget* control : {static_cast<QWidget*>(checkBox_), static_cast<QWidget*>(trackBar_)})
        control->setProperty(kHelpContextProperty, kHelp3D);
    // Connected after the initial setValue(), so that building the controls raises no
    // angleChanged.
    connect(checkBox_, &QCheckBox::toggled, this, &View3DControls::toggled);
    connect(trackBar_, &QSlider::valueChanged, this, &View3DControls::angleChanged);
}

void View3DControls::Show(bool on, int angle) {
    // setChecked() emits toggled at once, before the angle is set, so a listener that reads the
    // track bar then finds the previous angle. An angle beyond the range is brought to its nearest
    // end by the slider.
    checkBox_->setChecked(on);
    trackBar_->setVisible(on);
    trackBar_->setValue(angle);
}

}  // namespace zorvell::ui
