/*
 * Connects the menu panel's controls to the KestrinMenu model and redraws the panel from the
 * current menu after each change. Making, removing, binding and unbinding go through recordEdit,
 * so an EditHistory can undo them by saving and restoring the whole menu list as one QVariant. The
 * timeout and loop spinners write straight to the model. Refusals beep, show a message and emit
 * refused. The selection comes from the mSelectedNodes callback, and the model reloads whenever
 * the project folder changes.
 */
#include "authoring/ui/KestrinMenuController.h"

#include "authoring/KestrinMenu.h"
#include "authoring/ui/MenuPanel.h"
#include "media/MediaTree.h"
#include "media/SimpleTreeNode.h"
#include "platform/NumberRange.h"
#include "platform/PathNames.h"
#include "platform/ui/EditHistory.h"
#include "settings/SettingsModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

KestrinMenuController::KestrinMenuController(
    KestrinMenu *menus, MenuPanel *panel, SettingsModel *settings, QObject *parent)
    : QObject(parent)
    , mMenus(menus)
    , mPanel(panel)
    , mSettings(settings)
{
    connect(mPanel->KestrinMenuButton, &QPushButton::clicked, this, &KestrinMenuController::newKestrinMenu);
    // updateUI blocks these spinners' signals while it sets them, so only user changes reach
    // stepperAction and countStepperAction.
    connect(mPanel->mStepperButton, &QSpinBox::valueChanged, this, &KestrinMenuController::stepperAction);
    connect(mPanel->mStepperCountButton, &QSpinBox::valueChanged, this, &KestrinMenuController::countStepperAction);
    connect(mPanel->mTimeoutEnabledButton, &QCheckBox::clicked, this, &KestrinMenuController::timeoutEnabledAction);
    for (QCheckBox *box : mPanel->remoteControlButtons())
        connect(box, &QCheckBox::clicked, this, [this, box](bool on) { remoteControlAction(box, on); });
    // The menus always belong to the project that the window shows.
    connect(mSettings, &SettingsModel::projectFolderChanged, this, &KestrinMenuController::setupMenus);
    // Loads the menus of any folder already open, so the panel starts in step with it.
    setupMenus();
}

void KestrinMenuController::setupMenus()
{
    mMenus->setupMenus(mSettings->projectFolder());
    clearMessage();
    updateUI();
}

void KestrinMenuController::updateUI()
{
    const KestrinMenu::Menu menu = mMenus->currentMenu();
    const QString title = menu.value(KestrinMenu::kTitleKey).toString();
    // An empty title, as when there is no current menu, unticks the button and names it No Menu.
    const QString buttonTitle = title.isEmpty() ? tr("No Menu") : PathNames::lastPathComponent(title);
    mPanel->KestrinMenuButton->setChecked(!title.isEmpty());
    mPanel->KestrinMenuButton->setText(buttonTitle);
    mPanel->KestrinMenuButton->setToolTip(buttonTitle);
    {
        const QSignalBlocker timeoutBlocker(mPanel->mStepperButton);
        const QSignalBlocker loopBlocker(mPanel->mStepperCountButton);
        // The timeout is stored in 75ths of a second and shown in whole seconds: a stored 750
        // shows 10, and 760 also shows 10, because the integer division truncates.
        mPanel->mStepperButton->setValue(
            NumberRange::toInt(menu.value(KestrinMenu::kTimeoutKey)) / KestrinMenu::kTimeoutUnitsPerSecond);
        mPanel->mStepperCountButton->setValue(NumberRange::toInt(menu.value(KestrinMenu::kLoopKey)));
    }
    showKey(mPanel->mTimeoutEnabledButton, KestrinMenu::kEnableTimeoutKey);
    for (QCheckBox *box : mPanel->remoteControlButtons())
        showKey(box, box->text());
    showBindings();
}

// With a node selected, a tick means the key plays that node; a key that
// plays another node is shown half ticked, and ticking it moves it here.
// With nothing selected every bound key is ticked.
void KestrinMenuController::showKey(QCheckBox *box, const QString &key)
{
    const QString path = mMenus->currentMenu().value(key).toString();
    const TreeNode *node = firstSelectedNode();
    const bool elsewhere = node && !path.isEmpty() && path != MediaTree::fullPathToNode(node);
    box->setCheckState(elsewhere ? Qt::PartiallyChecked : path.isEmpty() ? Qt::Unchecked : Qt::Checked);
    // The box is tristate only while half ticked, so a click on a two-state box goes straight
    // between ticked and unticked.
    box->setTristate(elsewhere);
    box->setToolTip(path.isEmpty() ? QString() : PathNames::lastPathComponent(path));
}

void KestrinMenuController::showBindings()
{
    const TreeNode *node = firstSelectedNode();
    mPanel->mKeysTargetLabel->setText(!mMenus->hasCurrentMenu() ? tr("Make a menu to bind the keys.")
            : node ? tr("Ticking a key makes it play: %1").arg(PathNames::lastPathComponent(SimpleTreeNode::nameOf(node)))
                   : tr("Select a movie or group in the media tree to bind keys to it."));
    mPanel->mBindingsList->clear();
    const KestrinMenu::Menu menu = mMenus->currentMenu();
    // The remote keys in their order, then the timeout target listed as Timeout; unbound keys are
    // skipped.
    for (const QString &key : KestrinMenu::remoteControlKeys() + QStringList { KestrinMenu::kEnableTimeoutKey }) {
        const QString path = menu.value(key).toString();
        if (path.isEmpty())
            continue;
        const QString name = key == KestrinMenu::kEnableTimeoutKey ? tr("Timeout") : key;
        mPanel->mBindingsList->addItem(tr("%1 → %2").arg(name, PathNames::lastPathComponent(path)));
        mPanel->mBindingsList->item(mPanel->mBindingsList->count() - 1)->setToolTip(path);
    }
}

void KestrinMenuController::fixMenu(const QString &oldPath, const QString &newPath)
{
    mMenus->fixMenu(oldPath, newPath);
    updateUI();
}

void KestrinMenuController::setHistory(EditHistory *history)
{
    mHistory = history;
    // The history saves a snapshot of all the menus and gives it back on undo or redo through
    // restoreMenus.
    history->addPart({ [this] { return menusState(); }, [this](const QVariant &state) { restoreMenus(state); } });
}

void KestrinMenuController::recordEdit(const QString &text, const std::function<void()> &edit)
{
    if (mHistory)
        mHistory->record(text, edit);
    else
        edit();
}

QVariant KestrinMenuController::menusState() const
{
    QVariantList menus;
    for (const KestrinMenu::Menu &menu : mMenus->menuList())
        menus << menu;
    // A single QVariant holding the whole list and the current index, for example menus with one
    // map and current 0.
    return QVariantMap { { QStringLiteral("menus"), menus },
        { QStringLiteral("current"), mMenus->currentMenuIndex() } };
}

void KestrinMenuController::restoreMenus(const QVariant &state)
{
    QList<KestrinMenu::Menu> menus;
    for (const QVariant &menu : state.toMap().value(QStringLiteral("menus")).toList())
        menus << menu.toMap();
    mMenus->restoreMenus(menus, state.toMap().value(QStringLiteral("current")).toInt());
    updateUI();
}

void KestrinMenuController::newKestrinMenu()
{
    // The label is chosen before the edit runs: with any menu it records Remove Menu, otherwise
    // Make Menu.
    recordEdit(mMenus->count() > 0 ? tr("Remove Menu") : tr("Make Menu"), [this] { makeOrRemoveMenu(); });
}

void KestrinMenuController::makeOrRemoveMenu()
{
    clearMessage();
    // The button toggles: any existing menu means that every menu is removed, not only the current
    // one.
    if (mMenus->count() > 0) {
        mMenus->removeAllMenus();
        // setupMenus reloads from the project folder and refreshes the panel; the refusal checks
        // below are skipped.
        setupMenus();
        return;
    }
    const TreeNode *node = firstSelectedNode();
    // Checked in order: a project, then a selection, then a leaf; only a selected movie becomes
    // the menu's title.
    if (mSettings->projectFolder().isEmpty())
        refuse(tr("Open a project first."));
    else if (!node)
        refuse(tr("Select the movie that the menu plays in the media tree first."));
    else if (!SimpleTreeNode::isLeafNode(node))
        refuse(tr("A menu plays a movie: select a movie, not a group."));
    else
        mMenus->newKestrinMenu(SimpleTreeNode::nameOf(node));
    updateUI();
}

void KestrinMenuController::stepperAction(int seconds)
{
    // For example 4 seconds stores 300.0 in Timeout.
    setStepperValue(KestrinMenu::kTimeoutKey, double(seconds) * KestrinMenu::kTimeoutUnitsPerSecond);
}

void KestrinMenuController::countStepperAction(int count)
{
    setStepperValue(KestrinMenu::kLoopKey, double(count));
}

void KestrinMenuController::setStepperValue(const QString &key, double value)
{
    clearMessage();
    // Without a menu, updateUI puts the spinner back to what the model holds.
    if (!mMenus->setCurrentMenuValue(key, value)) {
        refuse(tr("Make a menu first."));
        updateUI();
    }
}

void KestrinMenuController::timeoutEnabledAction(bool on)
{
    bindKey(mPanel->mTimeoutEnabledButton, KestrinMenu::kEnableTimeoutKey, on);
}

void KestrinMenuController::remoteControlAction(QCheckBox *sender, bool on)
{
    bindKey(sender, sender->text(), on);
}

void KestrinMenuController::bindKey(QCheckBox *box, const QString &key, bool on)
{
    // The undo label names the key, as in "Bind Key 5" or "Unbind Key |<<".
    recordEdit(on ? tr("Bind Key %1").arg(key) : tr("Unbind Key %1").arg(key), [&] { setKey(box, key, on); });
}

void KestrinMenuController::setKey(QCheckBox *box, const QString &key, bool on)
{
    clearMessage();
    const TreeNode *node = firstSelectedNode();
    // Refusals still redraw this box and the list, which puts back the tick that the click just
    // changed.
    if (!mMenus->hasCurrentMenu())
        refuse(tr("Make a menu first."));
    else if (on && !node)
        refuse(tr("Select the movie or group in the media tree that the key plays first."));
    else if (on)
        mMenus->setCurrentMenuValue(key, MediaTree::fullPathToNode(node));
    else
        mMenus->removeCurrentMenuValue(key);
    showKey(box, key);
    showBindings();
}

TreeNode *KestrinMenuController::firstSelectedNode() const
{
    // Only the first selected node counts; an empty or unset selection gives null.
    return mSelectedNodes ? mSelectedNodes().value(0) : nullptr;
}

void KestrinMenuController::refuse(const QString &why)
{
    QApplication::beep();
    mPanel->mMenuMessage->setText(why);
    emit refused(why);
}

void KestrinMenuController::clearMessage()
{
    mPanel->mMenuMessage->clear();
}
