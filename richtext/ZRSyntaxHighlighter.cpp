#include "ZRSyntaxHighlighter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

ZRSyntaxHighlighter::ZRSyntaxHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void ZRSyntaxHighlighter::highlightBlock(const QString& text)
{
    Q_UNUSED(text)
    const QTextBlock block = currentBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || !fragment.charFormat().isAnchor())
            continue;
        QTextCharFormat link = fragment.charFormat();
        link.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        link.setForeground(QBrush(Qt::blue, Qt::SolidPattern));
        setFormat(fragment.position() - block.position(), fragment.length(), link);
    }
}
