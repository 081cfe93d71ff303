// Formula insertion and editing of the card text editor.
#include "ZRTextEdit.h"

#include "ZRErrorObj.h"
#include "ZRImageTextObject.h"
#include "ZRInputDialog.h"
#include "ZRLatexFormulaDialog.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaContainer.h"
#include "ZRTextTable.h"

#include <memory>

namespace {
constexpr qint64 kOkButton = 16234;
constexpr qint64 kImageFailedTitle = 687;
constexpr qint64 kImageFailedText = 27601;

ZRTextEdit::FormulaDialogFactory& dialogFactory()
{
    static ZRTextEdit::FormulaDialogFactory factory;
    return factory;
}
} // namespace

void ZRTextEdit::setFormulaDialogFactory(FormulaDialogFactory factory)
{
    dialogFactory() = std::move(factory);
}

void ZRTextEdit::slotInsertLatexFormula(ZRMedia* media, ZRImageTextObject* imageTextObject)
{
    QString formula;
    if (media && imageTextObject)
        formula = media->latexFormula();
    // The card editor page: the editor sits in its form three levels down.
    QWidget* page = parentWidget();
    for (int level = 0; level < 2 && page && page->parentWidget(); ++level)
        page = page->parentWidget();
    const Qt::WindowFlags flags = Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    std::unique_ptr<ZRLatexFormulaDialog> dialog(
        dialogFactory() ? dialogFactory()(page, flags) : new ZRLatexFormulaDialog(page, flags));
    dialog->initDialog();
    dialog->setLatexFormula(formula);
    const int result = dialog->exec();
    dialog->storeGeometry();
    const QString confirmed = dialog->latexFormula();
    if (result != QDialog::Accepted || confirmed.isEmpty())
        return;
    if (media || imageTextObject) {
        if (!media || media->latexFormula() == confirmed)
            return;
        media->setData(dialog->svgData());
        media->setLatexFormula(confirmed);
        updateImageAndLatexFormula(media);
        fitImageObject(imageTextObject);
        return;
    }
    insertFormulaImage(dialog->svgData(), confirmed);
}

ZRMedia* ZRTextEdit::createFormulaMedia(const QByteArray& svgData, const QString& latexFormula)
{
    return createImageMedia(ZRMedia::SVG, svgData, QStringLiteral("latex-generated-image.svg"),
                            latexFormula);
}

bool ZRTextEdit::insertFormulaImage(const QByteArray& svgData, const QString& latexFormula)
{
    if (ZRMedia* media = createFormulaMedia(svgData, latexFormula)) {
        insertMediaObject(media, QSize());
        return true;
    }
    ZRLogger::instance()->error(
        QStringLiteral("The file given to QImageReader couldn't be imported "
                       "by Qt | Unknown Error. Aborting "
                       "image-import-process."));
    ZRInputDialog::showError(nullptr, ZRTextTable::text(kImageFailedTitle),
                             ZRTextTable::text(kImageFailedText).arg(QString()),
                             ZRTextTable::text(kOkButton), ZRErrorObj());
    return false;
}

void ZRTextEdit::updateImageAndLatexFormula(ZRMedia* media)
{
    if (!media)
        return;
    media->setSyncState(0);
    media->setChanged(true);
    const QString oldName = media->mediaName();
    if (media->makeFormulaMediaName() &&
        (!m_pMediaContainer || !m_pMediaContainer->replaceMedia(oldName, media->mediaName())))
        ZRLogger::instance()->error(
            QStringLiteral("Error updateImageAndLatexFormula. replaceMedia failed"));
    if (!m_pMediaContainer || !m_pMediaContainer->storeMedia(media, QString()))
        ZRLogger::instance()->error(
            QStringLiteral("Error updateImageAndLatexFormula. Media couldn't be saved"));
}
