// Message boxes and common dialogs, real and scripted.
#include "platform/ui/Prompter.h"

#include "platform/ui/FileFilter.h"
#include "platform/ui/WorkProgress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace ui {

namespace {

// Null means the real prompter. The pointer is not owned: whoever sets one keeps it alive until it
// is replaced or set back to null.
Prompter* current = nullptr;

QMessageBox::StandardButton standardButton(Answer a)
{
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Save: return QMessageBox::Save;
    case Answer::Discard: return QMessageBox::Discard;
    }
    return QMessageBox::NoButton;
}

}  // namespace

// The answer a ScriptedPrompter gives when its queue is empty, so an unscripted SaveDiscardCancel
// question is answered with Save.
Answer firstButton(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    case Buttons::RetryCancel:
        return Answer::Retry;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    case Buttons::SaveDiscardCancel:
        return Answer::Save;
    }
    return Answer::Ok;
}

void Prompter::workAside()
{
    WorkProgress::allAside();
}

Prompter& prompter()
{
    static QtPrompter real;
    return current ? *current : real;
}

void setPrompter(Prompter* p)
{
    current = p;
}

QString displayText(const QString& text)
{
    QString t = text;
    // The pairs go first: "a\r\nb" becomes "a\nb". If lone returns were replaced first, the pair
    // would turn into two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

Answer QtPrompter::showMessage(const QString& text, Buttons buttons, Icon icon, const QString& title,
    Answer defaultButton)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(displayText(text));
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    QMessageBox::StandardButtons sb;
    switch (buttons) {
    case Buttons::Ok: sb = QMessageBox::Ok; break;
    case Buttons::OkCancel: sb = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: sb = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: sb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Buttons::RetryCancel: sb = QMessageBox::Retry | QMessageBox::Cancel; break;
    case Buttons::AbortRetryIgnore: sb = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
    case Buttons::SaveDiscardCancel: sb = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(sb);
    if (buttons == Buttons::SaveDiscardCancel) {
        // The platform themes call this button "Discard" or "Close without Saving"; the question reads
        // best with the words of every desktop's save question.
        box.button(QMessageBox::Discard)->setText(QStringLiteral("Don't Save"));
    }
    // Has to follow setStandardButtons, as the message box looks the default up among the buttons
    // it already has.
    box.setDefaultButton(standardButton(defaultButton));
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Save: return Answer::Save;
    case QMessageBox::Discard: return Answer::Discard;
    // Cancel arrives here, as does any result not listed above. A box with only an OK button has
    // no Cancel to report, so its closing counts as Ok.
    default: return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

// The caller's folder wins, then the folder of the last file chosen through this prompter, then
// the home folder.
QString Prompter::startFolder(const QString& folder) const
{
    if (!folder.isEmpty())
        return folder;
    return m_lastFolder.isEmpty() ? QDir::homePath() : m_lastFolder;
}

// An empty path stands for a cancelled dialog and leaves the remembered folder as it was.
void Prompter::rememberChosenFile(const QString& path)
{
    if (!path.isEmpty())
        m_lastFolder = QFileInfo(path).absolutePath();
}

QString QtPrompter::fileName(bool save, const QString& title, const QString& filter, const QString& folder,
    int* filterIndex, Overwrite overwrite)
{
    // Set before the dialog runs, so a cancel reports 0 while a chosen filter counts from 1.
    if (filterIndex)
        *filterIndex = 0;
    const QStringList nameFilters = qtNameFilters(filter);
    QFileDialog dialog(QApplication::activeWindow(), title, startFolder(folder));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, overwrite == Overwrite::CallerAsks);
    dialog.setNameFilters(nameFilters);
    // The last filter used is kept per filter text, so dialogs asking with the same text share the
    // choice and others are not affected.
    if (const auto chosen = m_chosenFilters.constFind(filter); chosen != m_chosenFilters.cend())
        dialog.selectNameFilter(*chosen);
    // Cancelling returns here, before the filter and the folder are remembered, so the next dialog
    // opens as this one did.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = dialog.selectedFiles().constFirst();
    const QString selected = dialog.selectedNameFilter();
    m_chosenFilters.insert(filter, selected);
    // Turns the list position into a count from 1: the second filter is at position 1 and gives 2.
    // A filter not in the list is at -1 and gives 0.
    if (filterIndex)
        *filterIndex = int(nameFilters.indexOf(selected)) + 1;
    rememberChosenFile(path);
    return path;
}

// The colour is one integer with red in the lowest byte, then green, then blue: 0xFF8000 is red 0,
// green 128, blue 255. QRgb has red and blue the other way round, so the parts are taken out and
// put back by hand.
std::optional<int> QtPrompter::chooseColour(int initial)
{
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor c = QColorDialog::getColor(start, QApplication::activeWindow());
    // QColorDialog returns an invalid colour when the user cancels.
    if (!c.isValid())
        return std::nullopt;
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

std::optional<FontChoice> QtPrompter::chooseFont(const FontChoice& initial)
{
    QFont start(initial.name);
    // Qt accepts only a point size above zero, so a missing or negative size becomes 9.
    start.setPointSizeF(initial.size > 0 ? initial.size : 9);
    start.setBold(initial.bold);
    start.setItalic(initial.italic);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, start, QApplication::activeWindow());
    if (!ok)
        return std::nullopt;
    return FontChoice { f.family(), f.pointSizeF(), f.bold(), f.italic(), f.strikeOut(), f.underline() };
}

// Agrees without showing anything, while ScriptedPrompter refuses unless a test has queued a yes.
bool QtPrompter::confirmPrint(const QString&)
{
    return true;
}

// Takes the next queued answer, or the first button when none is left, and records the call with
// the answer given. The default button is only recorded and does not affect the answer.
Answer ScriptedPrompter::showMessage(const QString& text, Buttons buttons, Icon icon, const QString& title,
    Answer defaultButton)
{
    Answer a = firstButton(buttons);
    if (!answers.empty()) {
        a = answers.front();
        answers.pop_front();
    }
    calls.push_back({text, title, icon, buttons, a, defaultButton});
    return a;
}

QString ScriptedPrompter::fileName(bool save, const QString& title, const QString& filter, const QString& folder,
    int* filterIndex, Overwrite overwrite)
{
    FileAnswer f;
    if (!files.empty()) {
        f = files.front();
        files.pop_front();
    }
    // An empty path plays a cancelled dialog, so the index becomes 0 as the real prompter reports
    // it, whatever the script holds.
    if (f.path.isEmpty())
        f.filterIndex = 0;
    // Recorded before rememberChosenFile(), so the entry shows the folder this dialog would have
    // opened in and not the one of the file it is about to return.
    fileCalls.push_back({ save, title, filter, startFolder(folder), f.path, f.filterIndex, overwrite });
    if (filterIndex)
        *filterIndex = f.filterIndex;
    rememberChosenFile(f.path);
    return f.path;
}

// With nothing queued the dialog counts as cancelled.
std::optional<int> ScriptedPrompter::chooseColour(int)
{
    if (colours.empty())
        return std::nullopt;
    auto c = colours.front();
    colours.pop_front();
    return c;
}

std::optional<FontChoice> ScriptedPrompter::chooseFont(const FontChoice& initial)
{
    fontCalls.push_back(initial);
    // An empty entry in the queue scripts one cancel and is used up by it; an empty queue cancels
    // too, each time it is asked.
    if (fonts.empty() || !fonts.front()) {
        if (!fonts.empty())
            fonts.pop_front();
        return std::nullopt;
    }
    // Copied out first, because pop_front() destroys the entry.
    FontChoice f = *fonts.front();
    fonts.pop_front();
    return f;
}

bool ScriptedPrompter::confirmPrint(const QString&)
{
    if (prints.empty())
        return false;
    const bool p = prints.front();
    prints.pop_front();
    return p;
}

// The message texts in the order they were asked, as passed in, without the line-break changes of
// displayText().
QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const MessageCall& c : calls)
        out << c.text;
    return out;
}

}  // namespace ui
