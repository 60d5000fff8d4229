/*
 * Builds the menu tab's widgets and keeps each in a public member for the controller to wire up.
 * The constructor stacks three groups from top to bottom: the menu row, the remote-control keys
 * and the timeout. Every widget the controller reaches gets an object name equal to its member's
 * name. The key boxes are created from KestrinMenu::remoteControlKeys() and stored through the
 * member-pointer table kKeyBoxes. remoteControlButtons() reads them back through the same table,
 * so both follow one order.
 */
#include "authoring/ui/MenuPanel.h"

#include "authoring/KestrinMenu.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Sets the object name and hands back the same pointer, so a widget can be made and named in one
// expression.
template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The remote-control boxes in the order of their keys.
struct KeyBox {
    // Which MenuPanel member receives the box; assigned with `this->*member`.
    QCheckBox* MenuPanel::*member;
    const char* name;
};
// Entry i takes the title of key i from remoteControlKeys(), so this order must match that list's
// order.
const KeyBox kKeyBoxes[] = { { &MenuPanel::mRC1Button, "mRC1Button" }, { &MenuPanel::mRC2Button, "mRC2Button" },
    { &MenuPanel::mRC3Button, "mRC3Button" }, { &MenuPanel::mRC4Button, "mRC4Button" },
    { &MenuPanel::mRC5Button, "mRC5Button" }, { &MenuPanel::mRC6Button, "mRC6Button" },
    { &MenuPanel::mRC7Button, "mRC7Button" }, { &MenuPanel::mRC8Button, "mRC8Button" },
    { &MenuPanel::mRC9Button, "mRC9Button" }, { &MenuPanel::mRC0Button, "mRC0Button" },
    { &MenuPanel::mRCPrevButton, "mRCPrevButton" }, { &MenuPanel::mRCPlayButton, "mRCPlayButton" },
    { &MenuPanel::mRCNextButton, "mRCNextButton" } };

// A remote-control box's title is its key, so it carries no shortcut.
QCheckBox* makeKeyBox(const QString& key, const char* name)
{
    return named(new QCheckBox(key), name);
}

QSpinBox* makeStepper(const char* name, int maximum, const QString& tip)
{
    auto* stepper = named(new QSpinBox, name);
    // The stepper only offers whole numbers from 0 up to `maximum`: 600 for the wait, 127 for the
    // plays.
    stepper->setRange(0, maximum);
    // With keyboard tracking off, a typed number reports its value only when editing finishes, not
    // on each keystroke.
    stepper->setKeyboardTracking(false);
    stepper->setToolTip(tip);
    return stepper;
}

} // namespace

MenuPanel::MenuPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mMenuPanel"));
    auto* layout = new QVBoxLayout(this);
    // Each make* call also fills the members it creates, so they are all set once the constructor
    // returns.
    layout->addWidget(makeMenuRow());
    layout->addWidget(makeKeysGroup());
    layout->addWidget(makeTimeoutGroup());
    layout->addStretch();
}

QWidget* MenuPanel::makeMenuRow()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // Checkable, so its checked state can show whether a menu exists.
    KestrinMenuButton = named(new QPushButton(tr("No Menu")), "KestrinMenuButton");
    KestrinMenuButton->setCheckable(true);
    KestrinMenuButton->setToolTip(tr("No Menu"));
    mMenuMessage = named(new QLabel, "mMenuMessage");
    mMenuMessage->setWordWrap(true);
    auto* label = new QLabel(tr("Men&u movie:"));
    // The buddy makes the label's Alt+U shortcut focus the button.
    label->setBuddy(KestrinMenuButton);
    line->addWidget(label);
    line->addWidget(KestrinMenuButton);
    // The stretch factor of 1 lets the refusal message take the width left over beside the button.
    line->addWidget(mMenuMessage, 1);
    row->setWhatsThis(tr("Select a movie in the media tree and press the button: that movie plays as the menu. "
                         "Press it again to remove the menu."));
    return row;
}

QWidget* MenuPanel::makeKeysGroup()
{
    auto* group = new QGroupBox(tr("Remote-control keys (each plays the node selected in the media tree)"));
    const QStringList keys = KestrinMenu::remoteControlKeys();
    for (int index = 0; index < keys.size(); ++index)
        this->*kKeyBoxes[index].member = makeKeyBox(keys.at(index), kKeyBoxes[index].name);

    mKeysTargetLabel = named(new QLabel, "mKeysTargetLabel");
    mKeysTargetLabel->setWordWrap(true);
    mBindingsList = named(new QListWidget, "mBindingsList");
    mBindingsList->setToolTip(tr("What each key plays; a key not listed plays nothing"));
    // The list only displays bindings: it can't be selected or take focus.
    mBindingsList->setSelectionMode(QAbstractItemView::NoSelection);
    mBindingsList->setFocusPolicy(Qt::NoFocus);
    // Room for a few lines beside the keys; more scroll down, never sideways:
    // a long name is shortened in its middle, whole in its tool tip.
    mBindingsList->setMaximumHeight(mBindingsList->fontMetrics().height() * 6);
    mBindingsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mBindingsList->setTextElideMode(Qt::ElideMiddle);
    mBindingsList->setResizeMode(QListView::Adjust);

    auto* grid = new QGridLayout(group);
    // The target label spans seven columns of row 0, above the keys and the list.
    grid->addWidget(mKeysTargetLabel, 0, 0, 1, 7);
    const QList<QCheckBox*> buttons = remoteControlButtons();
    for (int index = 0; index < 10; ++index)
        grid->addWidget(buttons.at(index), 1 + index / 5, index % 5);
    for (int index = 10; index < buttons.size(); ++index)
        grid->addWidget(buttons.at(index), 3, index - 10);
    // The bindings list sits in column 6, spanning rows 1 to 3 beside the keys. Column 5 is an
    // empty stretching gap, and the list's column gets twice that stretch.
    grid->addWidget(mBindingsList, 1, 6, 3, 1);
    grid->setColumnStretch(5, 1);
    grid->setColumnStretch(6, 2);
    return group;
}

QWidget* MenuPanel::makeTimeoutGroup()
{
    auto* group = new QGroupBox(tr("Timeout"));
    mTimeoutEnabledButton = named(
        new QCheckBox(tr("After waiting, g&o to the node selected in the media tree")), "mTimeoutEnabledButton");
    mStepperButton = makeStepper("mStepperButton", 600, tr("How long the menu waits for a key"));
    mStepperButton->setSuffix(tr(" s"));
    mStepperCountButton
        = makeStepper("mStepperCountButton", 127, tr("How many times the menu's movie plays while the menu waits"));

    auto* grid = new QGridLayout(group);
    auto* wait = new QLabel(tr("&Wait:"));
    wait->setBuddy(mStepperButton);
    auto* plays = new QLabel(tr("Pla&ys:"));
    plays->setBuddy(mStepperCountButton);
    grid->addWidget(wait, 0, 0);
    grid->addWidget(mStepperButton, 0, 1);
    grid->addWidget(plays, 0, 2);
    grid->addWidget(mStepperCountButton, 0, 3);
    // The timeout box spans the four columns under the steppers; column 4's stretch keeps them
    // packed to the left.
    grid->addWidget(mTimeoutEnabledButton, 1, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    return group;
}

QList<QCheckBox*> MenuPanel::remoteControlButtons() const
{
    QList<QCheckBox*> boxes;
    // Built anew on each call from the table, so the list comes out in key order.
    for (const KeyBox& box : kKeyBoxes)
        boxes.append(this->*box.member);
    return boxes;
}
