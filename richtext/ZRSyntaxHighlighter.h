#pragma once

#include <QSyntaxHighlighter>

class QTextDocument;

// Shows every link of a card text blue and underlined, whatever its own format says.
// Only the display changes, never the document.
class ZRSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit ZRSyntaxHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;
};
