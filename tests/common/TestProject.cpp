/*
 * Sets up a project for tests. The constructor writes the given tree as an XML property list into
 * the project folder, points the settings at that folder, loads the tree back from the file and
 * loads the project's preferences.
 */
#include "common/TestProject.h"

#include "platform/plist/PropertyList.h"

#include <QFile>

QVariantMap TestProject::group(const QString &name, const QVariantList &entries)
{
    // A group in the form the tree file stores it: a name and its list of entries.
    return { { QStringLiteral("Group"), name }, { QStringLiteral("Entries"), entries } };
}

TestProject::TestProject(const QVariantMap &tree)
    : mPreferences(&mSettings)
{
    const QString treeFile = file(QString::fromLatin1(MediaTree::kTreeFileName));
    PropertyList::writeXmlFile(treeFile, tree);
    mSettings.setProjectFolder(folder());
    mTree.loadFromFile(treeFile);
    mPreferences.projectSettingsLoad(folder());
}

void TestProject::setFormatVCD(bool vcd)
{
    // The two flags are always set opposite, so exactly one of VCD and SVCD is on.
    mSettings.setValue(QStringLiteral("FormatVCD"), qlonglong(vcd ? 1 : 0));
    mSettings.setValue(QStringLiteral("FormatSVCD"), qlonglong(vcd ? 0 : 1));
}

bool TestProject::addFile(const QString &mpegFile, const QString &name)
{
    // The old file is removed first because QFile::copy does not overwrite. An empty source still
    // removes the old file and then answers false.
    QFile::remove(file(name));
    return !mpegFile.isEmpty() && QFile::copy(mpegFile, file(name));
}
