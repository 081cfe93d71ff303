WITH boxes(box, days) AS (VALUES (1, :days1), (2, :days2), (3, :days3), (4, :days4), (5, :days5), (6, :days6)),
learned(box, day, cards) AS (
  SELECT t.box,
         CASE WHEN t.learned IS NULL OR t.learned < :never THEN NULL
              WHEN length(t.learned) IN (19, 23)
                   AND t.learned GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-2][0-9]:[0-5][0-9]:[0-5][0-9]*'
                   AND (length(t.learned) = 19 OR substr(t.learned, 20) GLOB '.[0-9][0-9][0-9]')
                   AND substr(t.learned, 12, 2) < '24'
                   THEN substr(t.learned, 1, 10)
              ELSE t.learned END,
         COUNT(*)
  FROM (SELECT m.currentBox AS box, CAST(m.lastLearned AS TEXT) AS learned
        FROM ZRFilecardLearningMethod AS m JOIN ZRFileCard AS f ON (m.fk_filecard = f.id)
        WHERE f.deleted = 0 AND m.fk_learning_method_id = :method) AS t
  GROUP BY 1, 2),
due(due, box, learned, cards) AS (
  SELECT CASE WHEN b.box IS NULL THEN NULL
              WHEN l.day IS NULL THEN CASE WHEN b.box > 1 THEN date(:today, b.days || ' days') ELSE :today END
              WHEN length(l.day) = 10 AND l.day < '9000' AND date(l.day) = l.day
                   THEN max(date(l.day, b.days || ' days'), :today) END,
         b.box, l.day, l.cards
  FROM learned AS l LEFT JOIN boxes AS b ON (b.box = l.box))
SELECT due, box, CASE WHEN due IS NULL THEN learned END, SUM(cards) FROM due
WHERE due BETWEEN :today AND :last OR box IS NULL OR (due IS NULL AND learned IS NOT NULL)
GROUP BY 1, 2, 3
