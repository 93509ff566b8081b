/*
 * Fills the About dialog with two link labels between DialogFrame::begin() and DialogFrame::end();
 * the guide's address is built from the home page's.
 */
#include "QtDialogAbout.h"

#include "DialogFrame.h"

#include <QGuiApplication>
#include <QLabel>

#ifndef QUILLMARK_HOMEPAGE
// A build may define its own value. It must be a string literal, as QStringLiteral takes it
// directly, and end in a slash, because guidePage() appends its folder name without one.
#define QUILLMARK_HOMEPAGE "https://quillmark.org/"
#endif

QString QtDialogAbout::homePage() { return QStringLiteral(QUILLMARK_HOMEPAGE); }

QString QtDialogAbout::guidePage() { return homePage() + QStringLiteral("guide/"); }

QtDialogAbout::QtDialogAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QtDialogAbout"));
    setWindowTitle(tr("About"));
    QGroupBox *box = nullptr;
    QGridLayout *grid = DialogFrame::begin(this, &box);
    box->setWhatsThis(tr("Something about the author"));

    auto addLink = [grid](int row, const QString &url, const QString &text, bool bold) {
        // Address and text are placed in rich text, so characters such as "&" and "<" are escaped
        // to keep them from being read as markup.
        auto *label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()),
            grid->parentWidget());
        label->setObjectName(bold ? QStringLiteral("authorLink") : QStringLiteral("guideLink"));
        label->setTextFormat(Qt::RichText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->setTextInteractionFlags(Qt::TextBrowserInteraction);
        // Lets the label open a clicked link itself, so no handler for linkActivated is needed.
        label->setOpenExternalLinks(true);
        if (bold) {
            QFont font = label->font();
            font.setWeight(QFont::Bold);
            label->setFont(font);
        }
        grid->addWidget(label, row, 0);
    };
    addLink(0, homePage(), tr("Written by the Quillmark contributors"), true);
    addLink(1, guidePage(),
        tr("%1 %2, a small raster image editor: the user guide")
            .arg(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationVersion()),
        false);
    DialogFrame::end(this, false);
}
