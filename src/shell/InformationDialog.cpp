// The information dialog: fixed-size tool window, OK or the close box unloads it.
#include "shell/InformationDialog.h"

#include "platform/ui/FormRegistry.h"
#include "platform/ui/OrvexDialog.h"
#include "shell/StartupPicture.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shell {

// Create it with new: the dialog deletes itself when it closes, so it must not live on the stack.
Information::Information(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Information"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Orvex Quality Laboratory - Orvex 2.0 Version 2.2.1"));
    setFont(QFont(QStringLiteral("Arial"), 9));
    // The size is given in twips and converted to pixels; being fixed, it leaves the layout to
    // share out a constant area.
    setFixedSize(ui::twips(8895), ui::twips(5820));

    auto* picture1 = new QLabel(this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    // The picture's width follows from the dialog's, less 24 pixels, so the two 8895 values must
    // change together.
    picture1->setPixmap(productPicture(ui::twips(8895) - 24, 120));

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("C1Tab1"));
    // The label shows this as rich text, so an ampersand in the wording has to be written as an
    // entity.
    auto* info = new QLabel(QStringLiteral(
        "<b>Orvex 2.0</b> &nbsp; Version 2.2.1<br><br>"
        "Statistical process control workbench: control charts for variables and attributes, "
        "time-weighted charts, process capability, quality graphs, estimation and hypothesis tests, "
        "normality, correlation and regression, analysis of variance, design of experiments, "
        "gage R&amp;R and a probability calculator.<br><br>"
        "Projects, worksheets and results are saved in one project file."));
    info->setWordWrap(true);
    info->setMargin(10);
    auto* lab = new QLabel(QStringLiteral(
        "<b>Orvex Quality Laboratory</b><br><br>"
        "Built for quality engineers who keep production data in worksheets and need numbers "
        "they can trust."));
    lab->setWordWrap(true);
    lab->setMargin(10);
    auto* image1 = new QLabel(lab);
    image1->setObjectName(QStringLiteral("Image1"));
    tabs->addTab(info, QStringLiteral("S/W Information"));
    tabs->addTab(lab, QStringLiteral("Orvex Quality Laboratory"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("CmdOk"));
    // Accepting also deletes the dialog, because of the delete-on-close attribute.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture1);
    // The stretch of 1 gives the tab pages the height that the picture and the button leave over.
    layout->addWidget(tabs, 1);
    layout->addWidget(ok, 0, Qt::AlignRight);
    ui::FormRegistry::instance().load(this, QStringLiteral("Information"));
}

// Undoes the registration made at the end of the constructor. Placed here, it covers OK, the close
// box and deletion by the parent alike.
Information::~Information()
{
    ui::FormRegistry::instance().unload(this);
}

}  // namespace shell
