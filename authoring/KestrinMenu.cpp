#include "authoring/KestrinMenu.h"

#include "authoring/DiscDescription.h"
#include "platform/NumberRange.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QFileInfo>

const QString KestrinMenu::kTitleKey = QStringLiteral("Title");
const QString KestrinMenu::kTimeoutKey = QStringLiteral("Timeout");
const QString KestrinMenu::kLoopKey = QStringLiteral("Loop");
const QString KestrinMenu::kEnableTimeoutKey = QStringLiteral("EnableTimeout");
const QString KestrinMenu::kPrevKey = QStringLiteral("|<<");
const QString KestrinMenu::kPlayKey = QStringLiteral(">");
const QString KestrinMenu::kNextKey = QStringLiteral(">>|");

namespace {

// Joins with a single slash when neither side has one: ("a", "b") and ("a/", "b") both give "a/b",
// and an empty left gives the right side alone.
QString joinPath(const QString &left, const QString &right)
{
    if (left.isEmpty())
        return right;
    if (left.endsWith(QLatin1Char('/')) || right.startsWith(QLatin1Char('/')))
        return left + right;
    return left + QLatin1Char('/') + right;
}

QString selectionId(int number)
{
    // Menu 0 becomes selection_0; unbound digits fall back to their own menu's id.
    return QStringLiteral("selection_%1").arg(number);
}

} // namespace

QStringList KestrinMenu::digitKeys()
{
    // The remote's order, 1 to 9 and then 0; appendSelection uses only the first nine.
    return { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
        QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("0") };
}

QStringList KestrinMenu::remoteControlKeys()
{
    return digitKeys() + QStringList { kPrevKey, kPlayKey, kNextKey };
}

QStringList KestrinMenu::pathKeys()
{
    return QStringList { kTitleKey, kEnableTimeoutKey } + remoteControlKeys();
}

void KestrinMenu::setupMenus(const QString &projectFolder)
{
    mCurrentProjectFolder = projectFolder;
    if (projectFolder.isEmpty()) {
        mMenuList.clear();
        mUnreadFile.forget();
    } else {
        readFromFile(QDir(projectFolder).filePath(QString::fromLatin1(kFileName)));
    }
    // After a load the first menu is current; with no menus, -1 means there is no current menu.
    mCurrentMenuIndex = mMenuList.isEmpty() ? -1 : 0;
}

QString KestrinMenu::projectFolder() const
{
    return mCurrentProjectFolder;
}

bool KestrinMenu::readFromFile(const QString &path)
{
    mMenuList.clear();
    mUnreadFile.forget();
    // A missing file is not an error; the project simply has no menus yet.
    if (!QFileInfo::exists(path))
        return true;
    const PropertyList::ReadResult plist = PropertyList::readFile(path);
    QStringList problems;
    // If the root is not a list, toList gives no entries, so no menus are loaded.
    if (!plist.ok())
        problems.append(plist.error.isEmpty() ? QStringLiteral("no property list") : plist.error);
    else if (plist.value.typeId() != QMetaType::QVariantList)
        problems.append(QStringLiteral("the root is no array but %1").arg(QLatin1String(plist.value.typeName())));
    // An entry that is not a dictionary is skipped and noted as a problem; the dictionaries around
    // it stay loaded.
    for (const QVariant &entry : plist.value.toList()) {
        if (entry.typeId() == QMetaType::QVariantMap)
            mMenuList.append(entry.toMap());
        else
            problems.append(QStringLiteral("a menu that is no dictionary (%1)").arg(QLatin1String(entry.typeName())));
    }
    if (problems.isEmpty())
        return true;
    qWarning("readFromFile: %s: %s", qPrintable(path), qPrintable(problems.join(u"; ")));
    // Remembered for writeToFile, whose keepAsideBefore check runs before any write.
    mUnreadFile.remember(path);
    return false;
}

bool KestrinMenu::writeToFile(const QString &path)
{
    // When the check fails, nothing is written and the file stays as it is.
    if (!mUnreadFile.keepAsideBefore(path, "writeToFile"))
        return false;
    QVariantList menus;
    // std::as_const keeps the loop from detaching the shared list.
    for (const Menu &menu : std::as_const(mMenuList))
        menus.append(menu);
    QString error;
    if (!PropertyList::writeXmlFile(path, menus, &error)) {
        qWarning("writeToFile: %s: %s", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

// Without a project there is no file to keep the menus in.
void KestrinMenu::write()
{
    if (!mCurrentProjectFolder.isEmpty())
        writeToFile(QDir(mCurrentProjectFolder).filePath(QString::fromLatin1(kFileName)));
}

std::unique_ptr<DiscMenus> KestrinMenu::snapshot() const
{
    // A full copy, so the worker building a disc reads menus that later edits cannot change.
    return std::make_unique<KestrinMenu>(*this);
}

int KestrinMenu::count() const
{
    return int(mMenuList.size());
}

QList<KestrinMenu::Menu> KestrinMenu::menuList() const
{
    return mMenuList;
}

bool KestrinMenu::hasCurrentMenu() const
{
    // The index may be -1 or past the end after a restore or a load; every accessor checks it
    // through here.
    return mCurrentMenuIndex >= 0 && mCurrentMenuIndex < mMenuList.size();
}

KestrinMenu::Menu KestrinMenu::currentMenu() const
{
    return hasCurrentMenu() ? mMenuList.at(mCurrentMenuIndex) : Menu();
}

int KestrinMenu::currentMenuIndex() const
{
    return mCurrentMenuIndex;
}

void KestrinMenu::newKestrinMenu(const QString &title)
{
    mMenuList.append(Menu { { kTitleKey, title } });
    // The new menu becomes current, and the file is written at once.
    mCurrentMenuIndex = int(mMenuList.size()) - 1;
    write();
}

void KestrinMenu::removeAllMenus()
{
    mMenuList.clear();
    mCurrentMenuIndex = -1;
    write();
}

void KestrinMenu::restoreMenus(const QList<Menu> &menus, int currentIndex)
{
    mMenuList = menus;
    // An out-of-range index, for example 3 for a list of 3, leaves no current menu rather than an
    // invalid one.
    mCurrentMenuIndex = currentIndex >= 0 && currentIndex < mMenuList.size() ? currentIndex : -1;
    write();
}

bool KestrinMenu::setCurrentMenuValue(const QString &key, const QVariant &value)
{
    if (!hasCurrentMenu())
        return false;
    // insert replaces any value already stored under the key.
    mMenuList[mCurrentMenuIndex].insert(key, value);
    write();
    return true;
}

bool KestrinMenu::removeCurrentMenuValue(const QString &key)
{
    if (!hasCurrentMenu())
        return false;
    mMenuList[mCurrentMenuIndex].remove(key);
    write();
    return true;
}

QString KestrinMenu::movedPath(const QString &value, const QString &oldPath, const QString &newPath)
{
    // An empty old path moves nothing.
    if (oldPath.isEmpty())
        return value;
    if (value == oldPath)
        return newPath;
    // The trailing slash makes a/b match a/b/c but not a/bc.
    const QString beneath = oldPath.endsWith(QLatin1Char('/')) ? oldPath : oldPath + QLatin1Char('/');
    if (!value.startsWith(beneath))
        return value;
    return newPath.isEmpty() ? QString() : joinPath(newPath, value.mid(oldPath.size()));
}

void KestrinMenu::fixMenu(const QString &oldPath, const QString &newPath)
{
    // The file is what counts: the change is made to the menus as stored.
    setupMenus(mCurrentProjectFolder);
    bool changed = false;
    for (Menu &menu : mMenuList) {
        for (const QString &key : pathKeys()) {
            const auto found = menu.find(key);
            if (found == menu.end())
                continue;
            const QString value = found->toString();
            const QString moved = movedPath(value, oldPath, newPath);
            if (moved == value)
                continue;
            changed = true;
            // An empty result removes the key, so a menu no longer points at an item that is gone.
            if (moved.isEmpty())
                menu.erase(found);
            else
                *found = moved;
        }
    }
    // Written only on a change, so a move that touches no menu leaves the file alone.
    if (changed)
        write();
}

QString KestrinMenu::resolve(const QString &path, const QHash<QString, QString> &mediaDictionary,
    const QHash<QString, QString> &playlistDictionary)
{
    if (path.isEmpty())
        return {};
    // When a path is in both dictionaries, the media id wins over the playlist id; an empty path
    // gives an empty id without any lookup.
    return mediaDictionary.value(path, playlistDictionary.value(path));
}

bool KestrinMenu::makeXMLSelections(QString &text, const QHash<QString, QString> &mediaDictionary,
    const QHash<QString, QString> &playlistDictionary, QString *error) const
{
    QString selections;
    // Built in a separate string, so a failing menu leaves text unchanged.
    for (int number = 0; number < mMenuList.size(); ++number) {
        if (!appendSelection(selections, number, mMenuList.at(number), mediaDictionary, playlistDictionary, error))
            return false;
    }
    text += selections;
    return true;
}

bool KestrinMenu::makeXMLSelections(QString &text, const DiscDescription &description, QString *error) const
{
    return makeXMLSelections(text, description.getXMLMediaDictioary(), description.getXMLPlaylistDictionary(), error);
}

bool KestrinMenu::appendSelection(QString &text, int number, const Menu &menu,
    const QHash<QString, QString> &mediaDictionary, const QHash<QString, QString> &playlistDictionary, QString *error)
{
    // The title becomes the menu's play-item, so it must name a movie on the disc; otherwise the
    // whole description fails with a message naming the menu.
    const QString playItem = mediaDictionary.value(menu.value(kTitleKey).toString());
    if (playItem.isEmpty()) {
        if (error)
            *error = tr("The menu “%1” plays a movie that is not on the disc. Make the menu again from a movie "
                        "of the media tree, or choose “No Menu”.")
                         .arg(menuName(number, menu));
        return false;
    }
    text += QStringLiteral("\t\t<selection id=\"%1\">\n").arg(selectionId(number));
    text += QStringLiteral("\t\t<bsn>1</bsn>\n");
    // An unresolved key writes no element at all, unlike digits, which fall back to this menu.
    const auto appendLink = [&](const char *element, const QString &key) {
        const QString id = resolve(menu.value(key).toString(), mediaDictionary, playlistDictionary);
        if (!id.isEmpty())
            text += QStringLiteral("\t\t<%1 ref=\"%2\"/>\n").arg(QLatin1String(element), id);
    };
    appendLink("prev", kPrevKey);
    appendLink("next", kNextKey);
    appendLink("default", kPlayKey);
    appendTimeout(text, menu, mediaDictionary, playlistDictionary);
    text += QStringLiteral("\t\t<play-item ref=\"%1\"/>\n").arg(playItem);
    // An unbound digit, or one whose target has gone, stays in this menu.
    for (const QString &digit : digitKeys().mid(0, 9)) {
        // Digits resolve only through playlist ids, never through media ids.
        const QString id = playlistDictionary.value(menu.value(digit).toString());
        text += QStringLiteral("\t\t<select ref=\"%1\"/>\n").arg(id.isEmpty() ? selectionId(number) : id);
    }
    text += QStringLiteral("\t\t</selection>\n");
    return true;
}

void KestrinMenu::appendTimeout(QString &text, const Menu &menu, const QHash<QString, QString> &mediaDictionary,
    const QHash<QString, QString> &playlistDictionary)
{
    // A menu is timed only when it has an EnableTimeout entry, whatever that entry's value.
    if (!menu.contains(kEnableTimeoutKey)) {
        // No target: the menu waits for a key for ever.
        text += QStringLiteral("\t\t<timeout ref=\"playlist_0_0\"/>\n"
                               "\t\t<wait>-1</wait>\n"
                               "\t\t<loop jump-timing=\"immediate\">1</loop>\n");
        return;
    }
    const QString target = resolve(menu.value(kEnableTimeoutKey).toString(), mediaDictionary, playlistDictionary);
    // A target that no longer resolves writes no timeout element, but wait and loop are still
    // written.
    if (!target.isEmpty())
        text += QStringLiteral("\t\t<timeout ref=\"%1\"/>\n").arg(target);
    const int timeout = NumberRange::toInt(menu.value(kTimeoutKey));
    // The timeout is stored in kTimeoutUnitsPerSecond units, and integer division cuts it to whole
    // seconds.
    text += QStringLiteral("\t\t<wait>%1</wait>\n").arg(timeout / kTimeoutUnitsPerSecond);
    text += QStringLiteral("\t\t<loop jump-timing=\"immediate\">%1</loop>\n")
                .arg(NumberRange::toInt(menu.value(kLoopKey)));
}

QString KestrinMenu::menuName(int number, const Menu &menu)
{
    const QString title = menu.value(kTitleKey).toString();
    // Numbered from 1 for people, so menu index 0 shows as menu 1.
    if (title.isEmpty())
        return tr("menu %1").arg(number + 1);
    // Titles are tree paths, and only the last part is shown: Movies/trip.mpg gives trip.mpg.
    return QFileInfo(title).fileName();
}
