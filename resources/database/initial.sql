-- Tables of a new user database.
--
-- The scripts are split into statements by a plain reader: a statement ends at
-- the first ";" of a line and the rest of that line is dropped, lines that begin
-- with "--" are skipped, and every other line is joined to the statement being
-- built with nothing between them. So: one statement per line group, every
-- statement ends with ";", comments only on lines of their own, and a blank
-- before each line break inside a statement.
--
-- Column order matters: the stores bind and the row readers read by position.
-- Synchronised tables share the columns cloudID (0 = never uploaded),
-- object_changed_timestamp (milliseconds since the epoch, UTC), changed
-- (1 = awaits upload) and deleted (1 = removed by the user).
-- Foreign keys are kept as plain integer columns with an index. Stores replace
-- rows by id, and an enforced key would turn such a replace into a cascade.
--
-- The local user (one row per database).
CREATE TABLE IF NOT EXISTS ZRUser ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 localUserID TEXT, 
 username TEXT, 
 password TEXT, 
 cloudID TEXT, 
 object_changed_timestamp INTEGER NOT NULL DEFAULT 0, 
 deleted INTEGER NOT NULL DEFAULT 0, 
 changed INTEGER NOT NULL DEFAULT 0, 
 confirmed INTEGER NOT NULL DEFAULT 0, 
 firstname TEXT, 
 lastname TEXT, 
 lastSyncReminder INTEGER NOT NULL DEFAULT 0 
);
-- Categories; column 5 records when the row was first written and is read by nobody.
CREATE TABLE IF NOT EXISTS ZRCategory ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 title TEXT, 
 categoryKind INTEGER NOT NULL DEFAULT 1, 
 fk_user INTEGER, 
 cloudID INTEGER NOT NULL DEFAULT 0, 
 created_timestamp INTEGER, 
 object_changed_timestamp INTEGER NOT NULL DEFAULT 0, 
 deleted INTEGER NOT NULL DEFAULT 0, 
 changed INTEGER NOT NULL DEFAULT 0, 
 commercial INTEGER NOT NULL DEFAULT 0, 
 userCategoryID TEXT, 
 exam INTEGER NOT NULL DEFAULT 0 
);
-- Lessons; fk_parent_lesson is NULL for a top-level lesson; column 6 marks
-- lessons of general content (0 = not set).
CREATE TABLE IF NOT EXISTS ZRLesson ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 orderID INTEGER NOT NULL DEFAULT 0, 
 title TEXT, 
 fk_category INTEGER, 
 fk_parent_lesson INTEGER, 
 cloudID INTEGER NOT NULL DEFAULT 0, 
 generalContent INTEGER NOT NULL DEFAULT 0, 
 object_changed_timestamp INTEGER NOT NULL DEFAULT 0, 
 deleted INTEGER NOT NULL DEFAULT 0, 
 changed INTEGER NOT NULL DEFAULT 0, 
 mediaType INTEGER NOT NULL DEFAULT 0, 
 mediaName TEXT, 
 userLessonID TEXT, 
 learngroupexam INTEGER NOT NULL DEFAULT 0, 
 learngroup INTEGER NOT NULL DEFAULT 0, 
 expirationDate INTEGER NOT NULL DEFAULT 0 
);
-- Cards; timestamp is the time of the last answer as ISO 8601 text.
CREATE TABLE IF NOT EXISTS ZRFileCard ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 orderID INTEGER NOT NULL DEFAULT 0, 
 spec INTEGER NOT NULL DEFAULT 0, 
 title TEXT, 
 question TEXT, 
 answer TEXT, 
 crib TEXT, 
 fk_lesson_filecard INTEGER, 
 timestamp TEXT, 
 plain_question TEXT, 
 plain_answer TEXT, 
 plain_crib TEXT, 
 cloudID INTEGER NOT NULL DEFAULT 0, 
 object_changed_timestamp INTEGER NOT NULL DEFAULT 0, 
 deleted INTEGER NOT NULL DEFAULT 0, 
 changed INTEGER NOT NULL DEFAULT 0, 
 shared INTEGER NOT NULL DEFAULT 0, 
 isShareable INTEGER NOT NULL DEFAULT 1, 
 expirationDate INTEGER NOT NULL DEFAULT 0, 
 userCardID TEXT, 
 maxAllowedMCAnswer INTEGER NOT NULL DEFAULT 0, 
 displayType INTEGER NOT NULL DEFAULT 0, 
 pretendPossibleAnswers INTEGER NOT NULL DEFAULT 0, 
 casesensitive INTEGER NOT NULL DEFAULT 0 
);
-- Multiple-choice options of a card; explanation is NULL for an option without one.
CREATE TABLE IF NOT EXISTS ZRFileCardMC ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 file_id INTEGER NOT NULL, 
 checkbox INTEGER NOT NULL DEFAULT 0, 
 answer TEXT, 
 explanation TEXT, 
 plain_answer TEXT, 
 plain_explanation TEXT 
);
-- Expected answers of the gaps of a cloze card (no id column).
CREATE TABLE IF NOT EXISTS ZRAnswerInputItem ( 
 answer TEXT, 
 belongsTo TEXT, 
 uuid TEXT, 
 orderID INTEGER NOT NULL DEFAULT 0, 
 fk_filecard INTEGER NOT NULL 
);
-- Media of cards and lessons; column 4 records when the row was first written
-- and is read by nobody; fk_lesson below 1 means no lesson.
CREATE TABLE IF NOT EXISTS ZRMedia ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 data BLOB, 
 type INTEGER NOT NULL DEFAULT -1, 
 cloudID INTEGER NOT NULL DEFAULT 0, 
 created_timestamp INTEGER, 
 object_changed_timestamp INTEGER NOT NULL DEFAULT 0, 
 deleted INTEGER NOT NULL DEFAULT 0, 
 changed INTEGER NOT NULL DEFAULT 0, 
 mediaName TEXT, 
 fk_filecard INTEGER NOT NULL DEFAULT 0, 
 originalName TEXT, 
 fk_lesson INTEGER NOT NULL DEFAULT 0, 
 contentState INTEGER NOT NULL DEFAULT -1, 
 latexFormula TEXT, 
 isWebFormula INTEGER NOT NULL DEFAULT 0 
);
-- Links between cards and the media they share.
CREATE TABLE IF NOT EXISTS ZRFilecard_Media ( 
 id_file INTEGER NOT NULL, 
 id_media INTEGER NOT NULL 
);
-- Per-card user data (favourite mark) and its notes.
CREATE TABLE IF NOT EXISTS ZRFilecardUserdata ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 cloudID INTEGER NOT NULL DEFAULT 0, 
 object_changed_timestamp INTEGER NOT NULL DEFAULT 0, 
 deleted INTEGER NOT NULL DEFAULT 0, 
 changed INTEGER NOT NULL DEFAULT 0, 
 is_favourite INTEGER NOT NULL DEFAULT 0, 
 fk_filecard INTEGER NOT NULL 
);
CREATE TABLE IF NOT EXISTS ZRFilecardUserdataNote ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 cloudID INTEGER NOT NULL DEFAULT 0, 
 object_changed_timestamp INTEGER NOT NULL DEFAULT 0, 
 deleted INTEGER NOT NULL DEFAULT 0, 
 changed INTEGER NOT NULL DEFAULT 0, 
 text TEXT, 
 orderID INTEGER NOT NULL DEFAULT 0, 
 fk_filecardUserdata_note INTEGER NOT NULL 
);
-- Learn selections (one per category and learning method) and their lessons.
CREATE TABLE IF NOT EXISTS ZRLearnSelection ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 fk_learning_method INTEGER NOT NULL DEFAULT 0, 
 fk_category INTEGER NOT NULL, 
 object_changed_timestamp INTEGER NOT NULL DEFAULT 0, 
 changed INTEGER NOT NULL DEFAULT 0, 
 deleted INTEGER NOT NULL DEFAULT 0, 
 cloudID INTEGER 
);
CREATE TABLE IF NOT EXISTS ZRLearnSelection_Lesson ( 
 fk_learn_selection INTEGER NOT NULL, 
 fk_lesson INTEGER NOT NULL 
);
-- State of a card in one learning method; lastLearned as ISO 8601 text.
CREATE TABLE IF NOT EXISTS ZRFilecardLearningMethod ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 fk_filecard INTEGER NOT NULL, 
 currentBox INTEGER NOT NULL DEFAULT 1, 
 lastLearned TEXT, 
 fk_learning_method_id INTEGER NOT NULL DEFAULT 0, 
 activated INTEGER NOT NULL DEFAULT 0, 
 cloudID INTEGER NOT NULL DEFAULT 0, 
 object_changed_timestamp INTEGER NOT NULL DEFAULT 0, 
 deleted INTEGER NOT NULL DEFAULT 0, 
 changed INTEGER NOT NULL DEFAULT 0 
);
-- Right and wrong answer counts of a card on one device.
CREATE TABLE IF NOT EXISTS ZRFilecardStatistics ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 fk_filecard INTEGER NOT NULL, 
 rightAnswerCount INTEGER NOT NULL DEFAULT 0, 
 wrongAnswerCount INTEGER NOT NULL DEFAULT 0, 
 hardwareID TEXT, 
 card_cloudID INTEGER NOT NULL DEFAULT 0, 
 object_changed_timestamp INTEGER NOT NULL DEFAULT 0, 
 deleted INTEGER NOT NULL DEFAULT 0, 
 changed INTEGER NOT NULL DEFAULT 0 
);
-- One day of learning in one method on one device (and exam).
CREATE TABLE IF NOT EXISTS ZRLearningHistory ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 fk_user INTEGER, 
 durationSecs INTEGER NOT NULL DEFAULT 0, 
 rightAnswers INTEGER NOT NULL DEFAULT 0, 
 wrongAnswers INTEGER NOT NULL DEFAULT 0, 
 numberOfCardsViewed INTEGER NOT NULL DEFAULT 0, 
 dateTimestamp INTEGER NOT NULL DEFAULT 0, 
 cardsInBox1 INTEGER NOT NULL DEFAULT 0, 
 cardsInBox2 INTEGER NOT NULL DEFAULT 0, 
 cardsInBox3 INTEGER NOT NULL DEFAULT 0, 
 cardsInBox4 INTEGER NOT NULL DEFAULT 0, 
 cardsInBox5 INTEGER NOT NULL DEFAULT 0, 
 cardsInBox6 INTEGER NOT NULL DEFAULT 0, 
 factorOfSuccess REAL NOT NULL DEFAULT 0, 
 fk_learning_method_id INTEGER NOT NULL DEFAULT 0, 
 cloudID INTEGER NOT NULL DEFAULT 0, 
 object_changed_timestamp INTEGER NOT NULL DEFAULT 0, 
 deleted INTEGER NOT NULL DEFAULT 0, 
 changed INTEGER NOT NULL DEFAULT 0, 
 deviceID TEXT, 
 exam INTEGER NOT NULL DEFAULT 0, 
 durationInMs INTEGER NOT NULL DEFAULT 0 
);
-- Every single answer, queued for upload; uuid as braced text.
CREATE TABLE IF NOT EXISTS ZRAnswerStatistics ( 
 uuid TEXT PRIMARY KEY NOT NULL, 
 card_cloudID INTEGER NOT NULL DEFAULT 0, 
 fk_filecard INTEGER NOT NULL, 
 rightAnswer INTEGER NOT NULL DEFAULT 0, 
 fk_learning_method_id INTEGER NOT NULL DEFAULT 0, 
 currentBox INTEGER NOT NULL DEFAULT 0, 
 hardwareID TEXT, 
 startTime INTEGER NOT NULL DEFAULT 0, 
 answerTime INTEGER NOT NULL DEFAULT 0 
);
-- Per-user options; storing a key replaces its row.
CREATE TABLE IF NOT EXISTS ZROption ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 option_key TEXT NOT NULL UNIQUE, 
 option_value TEXT, 
 object_changed_timestamp INTEGER NOT NULL DEFAULT 0, 
 changed INTEGER NOT NULL DEFAULT 0 
);
-- Times of the synchronisations, milliseconds as decimal text.
CREATE TABLE IF NOT EXISTS ZRSync ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 syncTimestamp TEXT, 
 description TEXT 
);
-- Local events of the user (one-time notices, synchronisations done).
CREATE TABLE IF NOT EXISTS ZRLocalUserInformation ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 eventName TEXT NOT NULL, 
 eventTime TEXT, 
 processed INTEGER NOT NULL DEFAULT 0 
);
-- The news last downloaded.
CREATE TABLE IF NOT EXISTS ZRNews ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 newsID INTEGER NOT NULL DEFAULT 0, 
 body TEXT, 
 createdDate TEXT, 
 language TEXT, 
 title TEXT 
);
-- The devices this database was used on.
CREATE TABLE IF NOT EXISTS ZRDevice ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 hardwareID TEXT NOT NULL UNIQUE 
);
-- Confirmed legal documents and their texts.
CREATE TABLE IF NOT EXISTS ZRLegalConfirmation ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 localUserID TEXT, 
 legalVersion INTEGER NOT NULL DEFAULT 0, 
 valid INTEGER NOT NULL DEFAULT 1, 
 confirmed INTEGER NOT NULL DEFAULT 0 
);
CREATE TABLE IF NOT EXISTS ZRLegalDocument ( 
 id INTEGER PRIMARY KEY AUTOINCREMENT, 
 language INTEGER NOT NULL, 
 kind INTEGER NOT NULL, 
 text TEXT 
);
-- The server address kept in the database (row key 1).
CREATE TABLE IF NOT EXISTS ZRServerURL ( 
 id INTEGER PRIMARY KEY, 
 url TEXT 
);
