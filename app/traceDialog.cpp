/*
 * Shows one text buffer per window and writes it to a file on request. openTraceWindows turns each
 * named text of a run's output into a window that appears as soon as it is constructed. The save
 * button leads through saveTrace, which asks for a path, to saveTraceTo, which writes the stored
 * text rather than the label's.
 */
#include "app/traceDialog.h"

#include "app/cTextExport.h"
#include "engine/cRunOutput.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 480;
} // namespace

traceDialog::traceDialog(const QString &title, const QString &text)
    : QDialog(nullptr)
    , m_title(title)
    , m_text(text)
{
    auto *save = new QPushButton(tr("Save To File"), this);
    auto *body = new QLabel(m_text);
    // Plain text: a buffer holding '<' must not be taken for markup.
    body->setTextFormat(Qt::PlainText);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long buffer scrolls instead of being cut off by the fixed window size.
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(body);
    // Lets the label grow to the visible area, so a short text sits at the top left.
    scroll->setWidgetResizable(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(save);
    layout->addWidget(scroll);
    resize(kWidth, kHeight);
    setWindowTitle(m_title);
    connect(save, &QPushButton::pressed, this, &traceDialog::saveTrace);
    show();
}

QList<traceDialog *> traceDialog::openTraceWindows(const cRunOutput &output)
{
    QList<traceDialog *> windows;
    // The constructor passes no parent, so Qt deletes none of these windows along with another.
    for (const auto &[name, text] : output.GetTexts())
        windows << new traceDialog(QString::fromStdString(name), QString::fromStdString(text));
    return windows;
}

void traceDialog::saveTrace()
{
    saveTraceTo(QFileDialog::getSaveFileName(this, tr("Save Outfile"), ".", "*.*"));
}

bool traceDialog::saveTraceTo(const QString &path)
{
    if (path.isEmpty())
        return false;
    return cTextExport::Write(this, path, m_text.toUtf8());
}
