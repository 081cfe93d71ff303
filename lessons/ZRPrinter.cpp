#include "ZRPrinter.h"

#include "ZRErrorObj.h"
#include "ZRFileCard.h"
#include "ZRInputDialog.h"
#include "ZRLearningOptions.h"
#include "ZRLessonQueries.h"
#include "ZRMedia.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRTextTable.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QMap>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>

namespace {
constexpr int kSlotsPerPage = 2;
constexpr qreal kMinimumMarginMillimetres = 20.0;

QString text(qint64 id)
{
    return ZRTextTable::text(id);
}

bool optionIsOn(const QString& key)
{
    QString value;
    loadOptionValue(key, value);
    return value == QLatin1String("1");
}

QString labelled(qint64 labelId, const QString& html)
{
    return QStringLiteral("<p>") + text(labelId) + QStringLiteral(": </p>") + html;
}

// Registers the card's pictures under the names its stored HTML uses.
void registerMedia(const ZRFileCard* card, QTextDocument& left, QTextDocument& right)
{
    QMap<QString, ZRMedia*> media;
    // False also for a card without media: what it found is printed.
    static_cast<void>(
        ZRLessonQueries::loadAllMediaForFilecard(media, *const_cast<ZRFileCard*>(card)));
    for (auto it = media.constBegin(); it != media.constEnd(); ++it) {
        const ZRMedia* medium = it.value();
        QString name;
        QVariant picture;
        switch (medium->typeValue()) {
        case 1:
            name = QStringLiteral("zrimage_") + medium->mediaName();
            picture = medium->imageVariant();
            break;
        case 3:
            name = QStringLiteral("zraudio_") + medium->mediaName();
            picture = QImage(
                QStringLiteral(":/images/recources/img/audiovideo/Audioplayer_Vorschau.png"));
            break;
        case 2:
            name = QStringLiteral("zrvideo_") + medium->mediaName();
            picture = QImage(
                QStringLiteral(":/images/recources/img/audiovideo/Videoplayer_Vorschau.png"));
            break;
        default:
            continue;
        }
        left.addResource(QTextDocument::ImageResource, QUrl(name), picture);
        right.addResource(QTextDocument::ImageResource, QUrl(name), picture);
    }
    qDeleteAll(media);
}
} // namespace

struct ZRPrinter::Job
{
    QPrinter* printer = nullptr;
    QPainter* painter = nullptr;
    int W = 0;
    int H = 0;
    int h = 0;
    int slot = 0;
    bool printCrib = false;

    int columnWidth() const { return W / 2 - 50; }
    void newPage() { printer->newPage(); }
};

ZRPrinter::ZRPrinter(QObject* parent) : QObject(parent) {}

ZRPrinter::~ZRPrinter() = default;

void ZRPrinter::printFilecards(const QList<ZRFileCard*>& cards, QWidget* parent)
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        ZRInputDialog::showError(nullptr, text(23494), text(5097), text(16234), ZRErrorObj());
        return;
    }
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(text(32625));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setOutputFormat(QPrinter::NativeFormat);
    if (printer.pageLayout().paintRectPixels(printer.resolution()).height() < 0) {
        printer.setPageSize(QPageSize(QPageSize::A4));
    }
    printOn(printer, cards);
}

bool ZRPrinter::printToPdf(const QList<ZRFileCard*>& cards, const QString& path)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    return printOn(printer, cards);
}

bool ZRPrinter::printOn(QPrinter& printer, const QList<ZRFileCard*>& cards)
{
    QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    margins.setLeft(std::max(margins.left(), kMinimumMarginMillimetres));
    margins.setTop(std::max(margins.top(), kMinimumMarginMillimetres));
    margins.setRight(std::max(margins.right(), kMinimumMarginMillimetres));
    margins.setBottom(std::max(margins.bottom(), kMinimumMarginMillimetres));
    printer.setPageMargins(margins, QPageLayout::Millimeter);
    // The margins take effect for the pages of a painter begun after them.
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }

    Job job;
    job.printer = &printer;
    job.painter = &painter;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    job.W = page.width();
    job.H = page.height();
    job.h = job.H / kSlotsPerPage;
    job.printCrib = optionIsOn(QStringLiteral("printCrib"));

    for (int i = 0; i < cards.size(); ++i) {
        const ZRFileCard* card = cards.at(i);
        QTextDocument left;
        QTextDocument right;
        registerMedia(card, left, right);
        switch (card->typeValue()) {
        case 0:
        case 3:
            printTextCard(job, left, right, card, i == cards.size() - 1);
            break;
        case 1:
            printMultipleChoiceCard(job, left, right, card);
            break;
        default:
            break;
        }
    }
    return painter.end();
}

void ZRPrinter::printTextCard(Job& job, QTextDocument& left, QTextDocument& right,
                              const ZRFileCard* card, bool lastCard)
{
    const QSizeF slotSize(job.columnWidth(), job.h);
    left.setPageSize(slotSize);
    QString question = card->question();
    if (job.printCrib && !card->crib().isEmpty()) {
        question += labelled(452, card->crib());
    }
    left.setHtml(question);
    right.setPageSize(slotSize);
    right.setHtml(card->answer());
    const int n = std::max(left.pageCount(), right.pageCount());
    if (n > kSlotsPerPage) {
        printLongTextCard(job, left, right);
        if (!lastCard) {
            job.newPage();
        }
        job.slot = 0;
        return;
    }
    if (n + job.slot > kSlotsPerPage) {
        job.newPage();
        job.slot = 0;
    }
    if (n > 1 && n <= 4) {
        left.setPageSize(QSizeF(job.columnWidth(), job.h * n));
        right.setPageSize(QSizeF(job.columnWidth(), job.h * n));
    }
    QPainter& painter = *job.painter;
    painter.save();
    painter.translate(0, job.h * job.slot);
    left.drawContents(&painter);
    painter.restore();
    painter.save();
    painter.translate(job.W / 2 + m_columnGap, job.h * job.slot);
    right.drawContents(&painter);
    painter.restore();
    job.slot += n;
}

void ZRPrinter::printLongTextCard(Job& job, QTextDocument& left, QTextDocument& right)
{
    if (job.slot != 0) {
        job.newPage();
    }
    left.setPageSize(QSizeF(job.columnWidth(), job.H));
    right.setPageSize(QSizeF(job.columnWidth(), job.H));
    const int pages = std::max(left.pageCount(), right.pageCount());
    for (int p = 1; p <= pages; ++p) {
        drawDocumentPage(job, p, left, QRect(0, 0, job.W, job.H));
        drawDocumentPage(job, p, right, QRect(job.W / 2 + m_columnGap, 0, job.W, job.H));
        drawQuestionPageLabel(job, job.H, p);
        drawAnswerPageLabel(job, job.H, p);
        if (p < pages) {
            job.newPage();
        }
    }
}

void ZRPrinter::printMultipleChoiceCard(Job& job, QTextDocument& left, QTextDocument& right,
                                        const ZRFileCard* card)
{
    const int n = card->multipleChoiceOptions().size();
    int optionIndex = 0;
    int solutionIndex = 0;
    int label = 1;
    bool questionLabelDone = false;
    bool answerLabelDone = false;
    m_freshPage = false;

    int yL = job.h * job.slot;
    int yR = job.h * job.slot;
    left.setPageSize(QSizeF(job.columnWidth(), job.H));
    left.setHtml(card->question());
    const int q = documentHeight(left) + 30;
    yL += q;
    if (job.slot != 0 && yL > job.H - job.h * job.slot) {
        job.newPage();
        job.slot = 0;
        yL = q;
        yR = 0;
    }
    if (q > job.H) {
        printLongQuestion(job, left, label);
        m_freshPage = true;
        yL = 0;
        yR = 0;
    } else {
        QPainter& painter = *job.painter;
        painter.save();
        painter.translate(0, job.h * job.slot);
        left.drawContents(&painter);
        painter.restore();
    }

    while (optionIndex < n || solutionIndex < n) {
        yL += 10;
        printOptionColumn(job, right, card, optionIndex, yL, label);
        m_freshPage = true;
        printSolutionColumn(job, right, card, solutionIndex, yR, label);
        if (optionIndex >= n && solutionIndex >= n) {
            if (label != 1) {
                if (!questionLabelDone) {
                    drawQuestionPageLabel(job, yL, label);
                }
                if (!answerLabelDone) {
                    drawAnswerPageLabel(job, yR, label);
                }
                questionLabelDone = true;
                answerLabelDone = true;
            }
        } else {
            if (!questionLabelDone) {
                drawQuestionPageLabel(job, job.H, label);
            }
            if (!answerLabelDone) {
                drawAnswerPageLabel(job, job.H, label);
            }
            questionLabelDone = questionLabelDone || optionIndex >= n;
            answerLabelDone = answerLabelDone || solutionIndex >= n;
            ++label;
            job.newPage();
            job.slot = 0;
            yL = 0;
            yR = 0;
            m_freshPage = true;
        }
    }

    if (job.printCrib && !card->crib().isEmpty()) {
        printMultipleChoiceCrib(job, left, card, yL, label);
    }

    const int m = std::max(yL, yR);
    for (int i = 1; i < kSlotsPerPage; ++i) {
        if (m <= job.h * i) {
            job.slot += i;
            return;
        }
    }
    job.slot = 0;
    job.newPage();
}

void ZRPrinter::printOptionColumn(Job& job, QTextDocument& scratch, const ZRFileCard* card,
                                  int& index, int& yL, int& label)
{
    const QList<ZRMultipleChoiceOption*>& options = card->multipleChoiceOptions();
    const int n = options.size();
    while (index < n) {
        const QRect box(0, yL + m_boxOffset, job.W, job.H);
        const QRect textRect(10, yL, job.W, job.H);
        scratch.setPageSize(QSizeF(job.W / 2 - 150, job.H));
        scratch.setHtml(options.at(index)->answer());
        yL += documentHeight(scratch);
        if (m_freshPage && yL > job.H) {
            printLongOption(job, scratch, label, index == n - 1);
            yL = 0;
            ++index;
            continue;
        }
        if (yL > job.H) {
            m_freshPage = false;
            return;
        }
        m_freshPage = false;
        drawBox(job, box, false);
        QPainter& painter = *job.painter;
        painter.save();
        painter.translate(textRect.topLeft());
        scratch.drawContents(&painter);
        painter.restore();
        ++index;
        yL += 20;
    }
}

void ZRPrinter::printSolutionColumn(Job& job, QTextDocument& scratch, const ZRFileCard* card,
                                    int& index, int& yR, int& label)
{
    const QList<ZRMultipleChoiceOption*>& options = card->multipleChoiceOptions();
    const int n = options.size();
    const int x = job.W / 2 + m_columnGap;
    while (index < n) {
        const ZRMultipleChoiceOption* option = options.at(index);
        const QRect box(x, yR + m_boxOffset, job.W, job.H);
        const QRect textRect(x + 10, yR, job.W, job.H);
        scratch.setPageSize(QSizeF(job.W / 2 - 150, job.H));
        QString html = option->answer();
        if (!option->explanation().isEmpty()) {
            html += labelled(11320, option->explanation());
        }
        scratch.setHtml(html);
        yR += documentHeight(scratch);
        if (m_freshPage && yR > job.H) {
            printLongSolution(job, scratch, option->state(), label, index == n - 1);
            yR = 0;
            ++index;
            continue;
        }
        if (yR > job.H) {
            m_freshPage = false;
            return;
        }
        m_freshPage = false;
        drawBox(job, box, option->state());
        QPainter& painter = *job.painter;
        painter.save();
        painter.translate(textRect.topLeft());
        scratch.drawContents(&painter);
        painter.restore();
        ++index;
        yR += 30;
    }
}

void ZRPrinter::printLongQuestion(Job& job, QTextDocument& document, int& label)
{
    document.setPageSize(QSizeF(job.columnWidth(), job.H));
    for (int p = 1; p <= document.pageCount(); ++p) {
        drawDocumentPage(job, p, document, QRect(0, 0, job.W, job.H));
        drawQuestionPageLabel(job, job.H, label);
        job.newPage();
        ++label;
    }
}

void ZRPrinter::printLongOption(Job& job, QTextDocument& document, int& label, bool last)
{
    document.setPageSize(QSizeF(job.columnWidth(), job.H));
    drawBox(job, QRect(0, 0, job.W, job.H), false);
    const int pages = document.pageCount();
    for (int p = 1; p <= pages; ++p) {
        drawDocumentPage(job, p, document, QRect(20, 0, job.W, job.H));
        drawQuestionPageLabel(job, job.H, label);
        ++label;
        if (!(last && p == pages)) {
            job.newPage();
        }
    }
}

void ZRPrinter::printLongSolution(Job& job, QTextDocument& document, bool rightAnswer, int& label,
                                  bool last)
{
    document.setPageSize(QSizeF(job.columnWidth(), job.H));
    const int x = job.W / 2 + m_columnGap;
    drawBox(job, QRect(x, 0, job.W, job.H), rightAnswer);
    const int pages = document.pageCount();
    for (int p = 1; p <= pages; ++p) {
        drawDocumentPage(job, p, document, QRect(x + 20, 0, job.W, job.H));
        drawAnswerPageLabel(job, job.H, label);
        ++label;
        if (!(last && p == pages)) {
            job.newPage();
        }
    }
}

void ZRPrinter::printMultipleChoiceCrib(Job& job, QTextDocument& left, const ZRFileCard* card,
                                        int& yL, int label)
{
    const int slot = job.slot;
    const QRect rect(0, job.h * slot + yL + m_boxOffset, job.W, job.H);
    left.setHtml(labelled(452, card->crib()));
    const int c = documentHeight(left);
    yL += c;
    QPainter& painter = *job.painter;
    if (c > job.H) {
        job.newPage();
        printLongQuestion(job, left, label);
        yL = 0;
        return;
    }
    if (yL < job.H) {
        painter.save();
        painter.translate(rect.topLeft());
        left.drawContents(&painter);
        painter.restore();
        if (label != 1) {
            drawQuestionPageLabel(job, yL, label);
        }
        return;
    }
    job.newPage();
    ++label;
    painter.save();
    painter.translate(0, m_boxOffset);
    left.drawContents(&painter);
    painter.restore();
    if (label != 1) {
        drawQuestionPageLabel(job, c, label);
    }
    // The crib fills the top of the new page: the next card starts below it.
    job.slot = 0;
    yL = m_boxOffset + c;
}

int ZRPrinter::documentHeight(const QTextDocument& document)
{
    int height = 0;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.rootFrame()->firstCursorPosition().block(); block.isValid();
         block = block.next()) {
        height += static_cast<int>(layout->blockBoundingRect(block).height());
    }
    return height;
}

void ZRPrinter::drawDocumentPage(Job& job, int page, QTextDocument& document, const QRect& rect)
{
    QPainter& painter = *job.painter;
    painter.save();
    painter.translate(rect.left(), rect.top() - (page - 1) * rect.height());
    const QRect clip(0, (page - 1) * rect.height(), rect.width(), rect.height());
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

void ZRPrinter::drawQuestionPageLabel(Job& job, int y, int number)
{
    job.painter->drawText(QRect(0, y, job.W / 2 - 20, 30), Qt::AlignRight | Qt::AlignVCenter,
                          text(25498) + QStringLiteral(" %1").arg(number));
}

void ZRPrinter::drawAnswerPageLabel(Job& job, int y, int number)
{
    job.painter->drawText(QRect(0, y, job.W + m_columnGap - 20, 30),
                          Qt::AlignRight | Qt::AlignVCenter,
                          text(25498) + QStringLiteral(" %1").arg(number));
}

void ZRPrinter::drawBox(Job& job, const QRect& at, bool ticked)
{
    QPainter& painter = *job.painter;
    painter.save();
    painter.translate(at.topLeft());
    painter.drawRect(0, 0, 10, 10);
    if (ticked) {
        painter.drawLine(0, 5, 5, 10);
        painter.drawLine(5, 10, 10, 0);
    }
    painter.restore();
}
