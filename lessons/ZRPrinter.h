#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QPainter;
class QPrinter;
class QTextDocument;
class ZRFileCard;

// Prints cards two to a landscape page: the question side in the left half, the
// answer side in the right half, multiple-choice options with check boxes (ticked on
// the answer side for right answers), the crib when the option "printCrib" is "1",
// the card's pictures, and page labels under cards that run over several pages.
// Cloze cards are not printed. Margins are at least 20 mm on every side.
//
// printFilecards asks for the printer (none installed: a message); printToPdf writes
// the same pages into a PDF file on A4 without asking. One job per printer object;
// GUI thread only.
class ZRPrinter : public QObject
{
    Q_OBJECT

public:
    explicit ZRPrinter(QObject* parent = nullptr);
    ~ZRPrinter() override;

    void printFilecards(const QList<ZRFileCard*>& cards, QWidget* parent);
    // False when the file cannot be written.
    bool printToPdf(const QList<ZRFileCard*>& cards, const QString& path);

private:
    struct Job;

    // Lays the cards out on a printer already set up; false when painting failed.
    bool printOn(QPrinter& printer, const QList<ZRFileCard*>& cards);
    void printTextCard(Job& job, QTextDocument& left, QTextDocument& right, const ZRFileCard* card,
                       bool lastCard);
    void printLongTextCard(Job& job, QTextDocument& left, QTextDocument& right);
    void printMultipleChoiceCard(Job& job, QTextDocument& left, QTextDocument& right,
                                 const ZRFileCard* card);
    void printOptionColumn(Job& job, QTextDocument& scratch, const ZRFileCard* card, int& index,
                           int& yL, int& label);
    void printSolutionColumn(Job& job, QTextDocument& scratch, const ZRFileCard* card, int& index,
                             int& yR, int& label);
    void printLongQuestion(Job& job, QTextDocument& document, int& label);
    void printLongOption(Job& job, QTextDocument& document, int& label, bool last);
    void printLongSolution(Job& job, QTextDocument& document, bool rightAnswer, int& label,
                           bool last);
    void printMultipleChoiceCrib(Job& job, QTextDocument& left, const ZRFileCard* card, int& yL,
                                 int label);
    static int documentHeight(const QTextDocument& document);
    void drawDocumentPage(Job& job, int page, QTextDocument& document, const QRect& rect);
    void drawQuestionPageLabel(Job& job, int y, int number);
    void drawAnswerPageLabel(Job& job, int y, int number);
    void drawBox(Job& job, const QRect& at, bool ticked);

    int m_columnGap = 20;
    bool m_freshPage = false;
    int m_boxOffset = 7;
};
