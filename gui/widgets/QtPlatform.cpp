/*
 * Implements the Prompter, SoundPlayer and FileOpener interfaces with Qt widgets and services:
 * message boxes with Chinese button texts, file dialogs whose filters are converted by qtFilter, a
 * password input box, a sound effect created on first use, and opening of URLs through the
 * desktop. Every dialog gets its parent from dialogParent, so it is placed over whatever modal
 * dialog or window is in front. installChineseTranslations needs the application object to exist,
 * because each translator it loads is given qApp as its parent.
 */
#include "gui/widgets/QtPlatform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMessageBox>
#include <QPushButton>
#include <QSoundEffect>
#include <QUrl>

namespace velbrisk {

// Prefers the topmost modal dialog, so a prompt raised from inside a dialog appears over that
// dialog. Otherwise it falls back to the active window, which can be null and then leaves the box
// without a parent.
static QWidget* dialogParent()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

static QString titleOr(const QString& title)
{
    // A caller that passes no title gets a fixed default caption.
    return title.isEmpty() ? QStringLiteral("提示") : title;
}

void QtPrompter::inform(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Information, titleOr(title), text, QMessageBox::Ok, dialogParent());
    // The button's text is set explicitly here rather than left to the loaded Qt translations.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

bool QtPrompter::ask(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Question, titleOr(title), text, QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    // No is the default button, so pressing Enter declines.
    box.setDefaultButton(QMessageBox::No);
    // Any result other than Yes, closing the box included, returns false.
    return box.exec() == QMessageBox::Yes;
}

bool installChineseTranslations()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool found = false;
    // Both catalogues are tried, and the result is true if at least one of them loads.
    for (const char* name : {"qtbase_zh_CN", "qtmultimedia_zh_CN"}) {
        // The translator is parented to qApp, so one that is installed lives as long as the
        // application; one that fails to load is deleted at once.
        auto* t = new QTranslator(qApp);
        if (t->load(QString::fromLatin1(name), dir)) {
            QCoreApplication::installTranslator(t);
            found = true;
        } else {
            delete t;
        }
    }
    return found;
}

QString qtFilter(const QString& designFilter)
{
    // The design writes "Description (*.ext)|*.EXT|..."; Qt wants the descriptions.
    const QStringList parts = designFilter.split(QLatin1Char('|'));
    QStringList out;
    // Even-indexed parts are descriptions and odd ones are the patterns, which are dropped. For
    // example, "A (*.a)|*.A|B (*.b)|*.B" gives "A (*.a);;B (*.b)".
    for (int i = 0; i < parts.size(); i += 2)
        out << parts[i];
    return out.join(QStringLiteral(";;"));
}

QString QtPrompter::openFileName(const QString& title, const QString& filter, const QString& defaultSuffix,
                                 const QString& directory)
{
    QFileDialog dlg(dialogParent(), title, directory, qtFilter(filter));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    // Qt takes the default suffix without its dot, so ".mdb" becomes "mdb".
    dlg.setDefaultSuffix(QString(defaultSuffix).remove(QLatin1Char('.')));
    // Returns an empty string when the dialog is cancelled or nothing is selected.
    return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
}

QString QtPrompter::saveFileName(const QString& title, const QString& filter, const QString& defaultSuffix,
                                 const QString& suggested)
{
    // `suggested` goes in as the dialog's directory argument, so it can name the file to propose.
    QFileDialog dlg(dialogParent(), title, suggested, qtFilter(filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QString(defaultSuffix).remove(QLatin1Char('.')));
    return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
}

QString QtPrompter::askPassword(const QString& text, const QString& title)
{
    bool ok = false;
    const QString typed = QInputDialog::getText(dialogParent(), title, text, QLineEdit::Password, QString(), &ok);
    // A cancelled dialog returns an empty string, the same as a confirmed empty entry.
    return ok ? typed : QString();
}

QtSoundPlayer::QtSoundPlayer() = default;
QtSoundPlayer::~QtSoundPlayer() = default;

bool QtSoundPlayer::play(const QString& wavFile)
{
    // A path that is not an existing file returns false before any effect is created.
    if (!QFileInfo(wavFile).isFile())
        return false;
    // The effect is created on the first play and reused for every later sound.
    if (!m_effect)
        m_effect = std::make_unique<QSoundEffect>();
    const QUrl url = QUrl::fromLocalFile(QFileInfo(wavFile).absoluteFilePath());
    // The source is set again only when the file changes, so repeating the same sound does not
    // reload it.
    if (m_effect->source() != url)
        m_effect->setSource(url);
    m_effect->play();
    return true;
}

bool QtFileOpener::open(const QString& pathOrUrl)
{
    // Text containing "://" is used as a URL, and anything else as a local path. For example,
    // "C:/a.xls" has no "://" and becomes a file URL.
    const QUrl url = pathOrUrl.contains(QStringLiteral("://")) ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

}  // namespace velbrisk
