#include "setup/views/SetupSheet.h"

#include "setup/views/GuidedSetupTheme.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

SetupSheet::SetupSheet(const QString& title, const std::function<QWidget*(QWidget* parent)>& content, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("macSetup.sheet"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedSize(size);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    QLabel* heading = plainLabel(title, GuidedFont::sized(GuidedFont::headline, QFont::DemiBold), this);
    heading->setObjectName(QStringLiteral("macSetup.sheet.title"));
    header->addWidget(heading, 1);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("macSetup.sheet.done"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(done);
    column->addLayout(header);
    column->addWidget(new HairlineDivider(this));
    if (content)
        column->addWidget(content(this), 1);
    else
        column->addStretch(1);
}

} // namespace cantomelle
