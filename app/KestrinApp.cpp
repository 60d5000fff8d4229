/*
 * Builds every long-lived part of the application and connects them, so that the main window's
 * actions reach the controllers and the controllers reach each other through signals and
 * callbacks. The constructor creates the members in the header's declaration order. It then wires
 * the menu tab, the disc commands, the convert, image and burn chain, the burner's writing state
 * and the outcome line, and gives one edit history to the tree and to the menu controller. The
 * destructor takes the parts down in a fixed order, ending with the window.
 */
#include "app/KestrinApp.h"

#include "app/MainWindow.h"
#include "app/MoviePreview.h"
#include "app/MyController.h"
#include "app/OutcomeLine.h"
#include "authoring/KestrinMenu.h"
#include "authoring/ui/ImageController.h"
#include "authoring/ui/KestrinMenuController.h"
#include "burning/ui/DiscVerifier.h"
#include "burning/ui/KestrinBurner.h"
#include "burning/ui/eraser.h"
#include "conversion/ui/BuildMPEG.h"
#include "media/MediaTree.h"
#include "media/ui/DataDiscController.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"
#include "platform/ui/EditHistory.h"
#include "settings/ui/SettingChanges.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QUndoStack>

// Members are built in the order the header declares them, not the order written here. Several
// arguments reach into earlier members, such as the window's panel and project field or the
// controller's data source. Moving a declaration above a member it uses would pass along an object
// that has not been built yet.
KestrinApp::KestrinApp()
    : settings(std::make_unique<SettingsModel>())
    , preferences(std::make_unique<Preferences>(settings.get()))
    , mediaTree(std::make_unique<MediaTree>())
    , window(std::make_unique<MainWindow>(settings.get()))
    , controller(std::make_unique<MyController>(window.get(), settings.get(), preferences.get(), mediaTree.get()))
    , menus(std::make_unique<KestrinMenu>())
    , menuController(std::make_unique<KestrinMenuController>(menus.get(), window->mMenuPanel, settings.get()))
    , image(std::make_unique<ImageController>(window.get(), mediaTree.get(), settings.get()))
    , burner(std::make_unique<KestrinBurner>(window.get(), window->mCurrentProjectField, preferences.get()))
    , verifier(std::make_unique<DiscVerifier>(window.get(), window->mCurrentProjectField))
    , discEraser(std::make_unique<eraser>(window.get()))
    , buildMPEG(std::make_unique<BuildMPEG>(window.get(), settings.get(), mediaTree.get()))
    , dataDisc(std::make_unique<DataDiscController>(window.get(), controller->dataSource(), preferences.get()))
    , outcomes(std::make_unique<OutcomeLine>(window.get(), window->mOutcomeLine))
    , history(std::make_unique<EditHistory>())
{
    // This runs before any connection below exists, so nothing it emits reaches the slots wired
    // here.
    controller->awakeFromNib();
    image->setMenus(menus.get());
    KestrinMenuController *menuTab = menuController.get();
    MP3DataSource *dataSource = controller->dataSource();
    // The menu controller gets a function rather than a list, so each call reads the data source's
    // selection as it stands at that moment.
    menuTab->setSelectedNodes([dataSource] { return dataSource->selectedNodes(); });
    QObject::connect(window->mMediaTreeView->selectionModel(), &QItemSelectionModel::selectionChanged, menuTab,
        &KestrinMenuController::selectionChanged);
    QObject::connect(dataSource, &MP3DataSource::pathChanged, menuTab, &KestrinMenuController::fixMenu);
    // Three sources rebuild the menu tab through setupMenus: an opened project, the preferences
    // and the settings changes.
    QObject::connect(controller.get(), &MyController::projectOpened, menuTab, &KestrinMenuController::setupMenus);
    QObject::connect(preferences.get(), &Preferences::menusNeedSetup, menuTab, &KestrinMenuController::setupMenus);
    QObject::connect(
        controller->settingChanges(), &SettingChanges::menusNeedSetup, menuTab, &KestrinMenuController::setupMenus);
    QObject::connect(window->mBuildImageAction, &QAction::triggered, image.get(), &ImageController::startImage);
    QObject::connect(window->mBurnAction, &QAction::triggered, burner.get(), &KestrinBurner::startBurn);
    QObject::connect(window->mVerifyDiscAction, &QAction::triggered, verifier.get(), &DiscVerifier::startVerify);
    QObject::connect(burner.get(), &KestrinBurner::verifyRequested, verifier.get(), &DiscVerifier::verifyAfter);
    QObject::connect(window->mEraseAction, &QAction::triggered, discEraser.get(), &eraser::eraseCD);
    QObject::connect(window->mEjectDiscAction, &QAction::triggered, burner.get(), &KestrinBurner::ejectCD);
    QObject::connect(window->mConvertAction, &QAction::triggered, buildMPEG.get(), &BuildMPEG::startBuild);
    QObject::connect(buildMPEG.get(), &BuildMPEG::stopPlaying, controller->preview(), &MoviePreview::stopPlaying);
    QObject::connect(
        window->mConvertImageBurnAction, &QAction::triggered, buildMPEG.get(), &BuildMPEG::startConvertImageBurn);
    // This is the chain behind Convert, Build Image and Burn: the conversion starts the image
    // build through startImage1, and the image controller's burnRequested, wired below, starts the
    // burn.
    QObject::connect(buildMPEG.get(), &BuildMPEG::startImage1, image.get(), &ImageController::startImageInChain);
    QObject::connect(window->mBurnDataDiscAction, &QAction::triggered, dataDisc.get(), &DataDiscController::burnMP3CD);
    QObject::connect(
        window->mSaveCompilationAction, &QAction::triggered, dataDisc.get(), &DataDiscController::saveMP3CD);
    QObject::connect(
        window->mLoadCompilationAction, &QAction::triggered, dataDisc.get(), &DataDiscController::loadMP3CD);
    // The lambda reads the conversion's burn object when the signal arrives, not when connecting.
    // With the burner as context, the connection goes away with the burner.
    QObject::connect(image.get(), &ImageController::burnRequested, burner.get(),
        [this] { burner->burnTheCD(buildMPEG->burnObject()); });
    MyController *main = controller.get();
    // One callback serves both the eraser and the data disc controller, so each can set the main
    // controller's ignore-insert flag without holding the controller itself.
    const auto ignoreInsert = [main](bool ignore) { main->setMIgnoreInsert(ignore); };
    discEraser->setIgnoreInsert(ignoreInsert);
    dataDisc->setIgnoreInsert(ignoreInsert);
    KestrinBurner *discBurner = burner.get();
    // The controller asks whether a disc is being written by calling this function each time, so
    // it depends on a callback rather than on the burner type.
    controller->setWritingWatch([discBurner] { return discBurner->isWriting(); });
    QObject::connect(controller.get(), &MyController::stopWritingRequested, discBurner, &KestrinBurner::stopWriting);
    QObject::connect(discBurner, &KestrinBurner::writingEnded, controller.get(), &MyController::writingEnded);
    // The conversion and the image build end with their sheets closing: what
    // came of them stays in the window's message line.
    QObject::connect(
        buildMPEG.get(), &BuildMPEG::conversionFinished, outcomes.get(), &OutcomeLine::conversionEnded);
    QObject::connect(image.get(), &ImageController::imageFinished, outcomes.get(), &OutcomeLine::imageEnded);
    // This is a second slot on conversionFinished. Qt calls directly connected slots in the order
    // they were connected, so the outcome line hears of the conversion before the data source
    // does.
    QObject::connect(buildMPEG.get(), &BuildMPEG::conversionFinished, dataSource, &MP3DataSource::noteConversion);
    connectHistory();
}

// The tree and the menus record their edits in one history, which the Edit
// menu undoes and redoes; another project starts a new one.
void KestrinApp::connectHistory()
{
    EditHistory *edits = history.get();
    // The data source and the menu controller record into the same history, so one Undo takes back
    // the latest edit of either.
    controller->dataSource()->setHistory(edits);
    menuController->setHistory(edits);
    QUndoStack *stack = edits->stack();
    QAction *undo = window->mUndoAction;
    QAction *redo = window->mRedoAction;
    QObject::connect(undo, &QAction::triggered, stack, &QUndoStack::undo);
    QObject::connect(redo, &QAction::triggered, stack, &QUndoStack::redo);
    // The window creates both actions disabled; from here on, their enabled state follows the
    // stack.
    QObject::connect(stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    QObject::connect(stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    // The action's text names the next command: a command text of Sort gives "&Undo Sort", and an
    // empty one gives the bare "&Undo". Redo below works the same way.
    QObject::connect(stack, &QUndoStack::undoTextChanged, undo, [undo](const QString &text) {
        undo->setText(text.isEmpty() ? QObject::tr("&Undo") : QObject::tr("&Undo %1").arg(text));
    });
    QObject::connect(stack, &QUndoStack::redoTextChanged, redo, [redo](const QString &text) {
        redo->setText(text.isEmpty() ? QObject::tr("&Redo") : QObject::tr("&Redo %1").arg(text));
    });
    // A newly opened project empties the history. This connection comes after the one to
    // setupMenus, so the menu tab is set up before the history is cleared.
    QObject::connect(controller.get(), &MyController::projectOpened, edits, &EditHistory::clear);
}

// The controllers go before the window whose controls they hold.
KestrinApp::~KestrinApp()
{
    outcomes.reset();
    dataDisc.reset();
    buildMPEG.reset();
    image.reset();
    discEraser.reset();
    verifier.reset();
    burner.reset();
    menuController.reset();
    controller.reset();
    // The history outlives the controller and the menu controller that were given it in
    // connectHistory.
    history.reset();
    // After the body ends, menus, mediaTree, preferences and settings are destroyed in reverse
    // declaration order, so the settings and preferences outlive everything built on them.
    window.reset();
}
