-- Version 1: indexes on every column the stores look rows up by.
-- Cloud ids: the download finds local rows by cloud id.
CREATE INDEX IF NOT EXISTS idx_ZRUser_cloudID ON ZRUser (cloudID);
CREATE INDEX IF NOT EXISTS idx_ZRCategory_cloudID ON ZRCategory (cloudID);
CREATE INDEX IF NOT EXISTS idx_ZRLesson_cloudID ON ZRLesson (cloudID);
CREATE INDEX IF NOT EXISTS idx_ZRFileCard_cloudID ON ZRFileCard (cloudID);
CREATE INDEX IF NOT EXISTS idx_ZRMedia_cloudID ON ZRMedia (cloudID);
CREATE INDEX IF NOT EXISTS idx_ZRFilecardUserdata_cloudID ON ZRFilecardUserdata (cloudID);
CREATE INDEX IF NOT EXISTS idx_ZRFilecardUserdataNote_cloudID ON ZRFilecardUserdataNote (cloudID);
CREATE INDEX IF NOT EXISTS idx_ZRLearnSelection_cloudID ON ZRLearnSelection (cloudID);
CREATE INDEX IF NOT EXISTS idx_ZRFilecardLearningMethod_cloudID ON ZRFilecardLearningMethod (cloudID);
CREATE INDEX IF NOT EXISTS idx_ZRLearningHistory_cloudID ON ZRLearningHistory (cloudID);
-- Changed flags: the upload and the changed-card limit select changed rows.
CREATE INDEX IF NOT EXISTS idx_ZRCategory_changed ON ZRCategory (changed);
CREATE INDEX IF NOT EXISTS idx_ZRLesson_changed ON ZRLesson (changed);
CREATE INDEX IF NOT EXISTS idx_ZRFileCard_changed ON ZRFileCard (changed);
CREATE INDEX IF NOT EXISTS idx_ZRMedia_changed ON ZRMedia (changed);
CREATE INDEX IF NOT EXISTS idx_ZRFilecardUserdata_changed ON ZRFilecardUserdata (changed);
CREATE INDEX IF NOT EXISTS idx_ZRFilecardUserdataNote_changed ON ZRFilecardUserdataNote (changed);
CREATE INDEX IF NOT EXISTS idx_ZRLearnSelection_changed ON ZRLearnSelection (changed);
CREATE INDEX IF NOT EXISTS idx_ZRFilecardLearningMethod_changed ON ZRFilecardLearningMethod (changed);
CREATE INDEX IF NOT EXISTS idx_ZRLearningHistory_changed ON ZRLearningHistory (changed);
CREATE INDEX IF NOT EXISTS idx_ZRFilecardStatistics_changed ON ZRFilecardStatistics (changed);
CREATE INDEX IF NOT EXISTS idx_ZROption_changed ON ZROption (changed);
-- Categories: by owner, by imported id, by title (unique titles).
CREATE INDEX IF NOT EXISTS idx_ZRCategory_fk_user ON ZRCategory (fk_user);
CREATE INDEX IF NOT EXISTS idx_ZRCategory_userCategoryID ON ZRCategory (userCategoryID);
CREATE INDEX IF NOT EXISTS idx_ZRCategory_title ON ZRCategory (title);
-- Lessons: by category, by parent, by imported id, by title, by exam, by expiry.
CREATE INDEX IF NOT EXISTS idx_ZRLesson_fk_category ON ZRLesson (fk_category, orderID);
CREATE INDEX IF NOT EXISTS idx_ZRLesson_fk_parent_lesson ON ZRLesson (fk_parent_lesson);
CREATE INDEX IF NOT EXISTS idx_ZRLesson_userLessonID ON ZRLesson (userLessonID);
CREATE INDEX IF NOT EXISTS idx_ZRLesson_title ON ZRLesson (title);
CREATE INDEX IF NOT EXISTS idx_ZRLesson_learngroupexam ON ZRLesson (learngroupexam);
CREATE INDEX IF NOT EXISTS idx_ZRLesson_expirationDate ON ZRLesson (expirationDate);
-- Cards: by lesson, by imported id, by expiry.
CREATE INDEX IF NOT EXISTS idx_ZRFileCard_fk_lesson_filecard ON ZRFileCard (fk_lesson_filecard, orderID);
CREATE INDEX IF NOT EXISTS idx_ZRFileCard_userCardID ON ZRFileCard (userCardID);
CREATE INDEX IF NOT EXISTS idx_ZRFileCard_expirationDate ON ZRFileCard (expirationDate);
CREATE INDEX IF NOT EXISTS idx_ZRFileCardMC_file_id ON ZRFileCardMC (file_id);
CREATE INDEX IF NOT EXISTS idx_ZRAnswerInputItem_fk_filecard ON ZRAnswerInputItem (fk_filecard);
-- Media: by name, by card, by lesson, by type.
CREATE INDEX IF NOT EXISTS idx_ZRMedia_mediaName ON ZRMedia (mediaName);
CREATE INDEX IF NOT EXISTS idx_ZRMedia_fk_filecard ON ZRMedia (fk_filecard);
CREATE INDEX IF NOT EXISTS idx_ZRMedia_fk_lesson ON ZRMedia (fk_lesson);
CREATE INDEX IF NOT EXISTS idx_ZRMedia_type ON ZRMedia (type);
CREATE INDEX IF NOT EXISTS idx_ZRFilecard_Media_id_file ON ZRFilecard_Media (id_file);
CREATE INDEX IF NOT EXISTS idx_ZRFilecard_Media_id_media ON ZRFilecard_Media (id_media);
-- User data and notes: by card, by user data.
CREATE INDEX IF NOT EXISTS idx_ZRFilecardUserdata_fk_filecard ON ZRFilecardUserdata (fk_filecard);
CREATE INDEX IF NOT EXISTS idx_ZRFilecardUserdataNote_fk ON ZRFilecardUserdataNote (fk_filecardUserdata_note);
-- Learn selections: by category and method; links both ways.
CREATE INDEX IF NOT EXISTS idx_ZRLearnSelection_fk_category ON ZRLearnSelection (fk_category, fk_learning_method);
CREATE INDEX IF NOT EXISTS idx_ZRLearnSelection_Lesson_selection ON ZRLearnSelection_Lesson (fk_learn_selection, fk_lesson);
CREATE INDEX IF NOT EXISTS idx_ZRLearnSelection_Lesson_lesson ON ZRLearnSelection_Lesson (fk_lesson);
-- Learning progress: by card and method, by card and device.
CREATE INDEX IF NOT EXISTS idx_ZRFilecardLearningMethod_card ON ZRFilecardLearningMethod (fk_filecard, fk_learning_method_id);
CREATE INDEX IF NOT EXISTS idx_ZRFilecardLearningMethod_method ON ZRFilecardLearningMethod (fk_learning_method_id, currentBox);
CREATE INDEX IF NOT EXISTS idx_ZRFilecardStatistics_card ON ZRFilecardStatistics (fk_filecard, hardwareID);
-- Learning history: by day, and by method, device and exam.
CREATE INDEX IF NOT EXISTS idx_ZRLearningHistory_day ON ZRLearningHistory (dateTimestamp);
CREATE INDEX IF NOT EXISTS idx_ZRLearningHistory_method ON ZRLearningHistory (fk_learning_method_id, deviceID, exam, dateTimestamp);
-- Answer statistics: by card, by card cloud id.
CREATE INDEX IF NOT EXISTS idx_ZRAnswerStatistics_fk_filecard ON ZRAnswerStatistics (fk_filecard);
CREATE INDEX IF NOT EXISTS idx_ZRAnswerStatistics_card_cloudID ON ZRAnswerStatistics (card_cloudID);
-- Events by name, news by language, legal documents by language and kind.
CREATE INDEX IF NOT EXISTS idx_ZRLocalUserInformation_eventName ON ZRLocalUserInformation (eventName);
CREATE INDEX IF NOT EXISTS idx_ZRNews_language ON ZRNews (language);
CREATE INDEX IF NOT EXISTS idx_ZRLegalDocument_language_kind ON ZRLegalDocument (language, kind);
CREATE INDEX IF NOT EXISTS idx_ZRLegalConfirmation_localUserID ON ZRLegalConfirmation (localUserID);
