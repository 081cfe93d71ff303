SELECT m.lastLearned, m.currentBox
FROM ZRFilecardLearningMethod AS m JOIN ZRFileCard AS f ON (m.fk_filecard = f.id)
WHERE f.deleted = 0 AND m.fk_learning_method_id = :method
