/*
 * Adds a quick-or-complete choice to the recorder panel and turns it into a DRErase for the
 * selected recorder.
 */
#include "platform/discrecording/ui/DREraseSetupPanel.h"

#include "platform/discrecording/DRErase.h"

#include <QFormLayout>
#include <QRadioButton>
#include <QVBoxLayout>

DREraseSetupPanel *DREraseSetupPanel::setupPanel()
{
    return new DREraseSetupPanel;
}

DREraseSetupPanel::DREraseSetupPanel(QWidget *parent)
    : DRSetupPanel(tr("Erase"), parent)
    , mQuickButton(new QRadioButton(tr("&Quick: forget what the disc holds (a minute or two)"), this))
    , mCompleteButton(new QRadioButton(tr("&Complete: overwrite the whole disc (as long as burning it)"), this))
{
    setObjectName(QStringLiteral("mEraseSetupPanel"));
    // Quick is the choice in each new panel.
    mQuickButton->setChecked(true);
    mCompleteButton->setToolTip(tr("Takes longer; use it for a disc that gives errors after a quick erase"));
    auto *kinds = new QVBoxLayout;
    kinds->addWidget(mQuickButton);
    kinds->addWidget(mCompleteButton);
    form()->addRow(tr("Erase:"), kinds);
    // Base construction cannot reach this override, so it is called once here.
    deviceChanged();
}

std::shared_ptr<DRErase> DREraseSetupPanel::eraseObject() const
{
    auto erase = std::make_shared<DRErase>(selectedDevice());
    // The erase kind is the only property set; Complete unchecked means quick.
    erase->setProperties({ { DREraseTypeKey, mCompleteButton->isChecked() ? DREraseTypeComplete : DREraseTypeQuick } });
    return erase;
}

void DREraseSetupPanel::deviceChanged()
{
    // Any offered recorder can be erased; setOkEnabled() still greys OK while none is selected.
    setOkEnabled(true);
}
