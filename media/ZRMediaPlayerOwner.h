#pragma once

class ZRMedia;

// What an audio player asks of the widgets it may be placed in, as it walks up its
// ancestors when it is made (ZRMediaPlayer2): card text edits, the card editor and the
// learn view implement it. A card editor or learn view that takes the deletions of
// vocabulary media has the slot slotDeleteAndUpdateVocabMedia(ZRMedia*).
class ZRMediaPlayerOwner
{
public:
    enum class Kind
    {
        TextEdit,   // a card text edit (ZRTextEdit)
        CardEditor, // the card editor (ZRFileCardEditView)
        LearnView   // the learn view (ZRLearnView)
    };

    virtual ~ZRMediaPlayerOwner() = default;

    virtual Kind mediaPlayerOwnerKind() const = 0;
    // Text edits only: the kind of the text edit (ZRTextEditType: 0 to 2 text fields,
    // 3 to 6 the image and audio fields of vocabulary cards) and its learn-view mark
    // (1 in the learn view, 0 in the editor).
    virtual int mediaPlayerTextEditType() const { return -1; }
    virtual int mediaPlayerLearnViewMark() const { return 0; }
};
