SELECT SUM(k = 0), SUM(k = 1), SUM(k = 2), SUM(k = 3), SUM(k = 4), SUM(k = 5), SUM(k = 6),
       SUM(k = 11), SUM(k = 12), SUM(k = 13), SUM(k = 14), SUM(k = 15), SUM(k = 16),
       SUM(k = -1),
       group_concat(CASE WHEN k IS NULL THEN CAST(box AS INTEGER) || ':' || hex(learned) END, ',')
FROM (SELECT box, learned,
             CASE WHEN box IS NULL OR box NOT IN (1, 2, 3, 4, 5, 6) THEN -1
                  WHEN learned IS NULL OR learned < :never THEN 10 + box
                  WHEN length(learned) IN (19, 23)
                       AND learned GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-2][0-9]:[0-5][0-9]:[0-5][0-9]*'
                       AND (length(learned) = 19 OR substr(learned, 20) GLOB '.[0-9][0-9][0-9]')
                       AND substr(learned, 12, 2) < '24'
                       AND ((substr(learned, 6, 2) BETWEEN '01' AND '12'
                             AND substr(learned, 9, 2) BETWEEN '01' AND '28')
                            OR date(substr(learned, 1, 10), '+0 days') = substr(learned, 1, 10))
                  THEN CASE WHEN substr(learned, 1, 10) <= dueToday THEN 0
                            WHEN substr(learned, 1, 10) > dueLast THEN 7
                            ELSE CAST(julianday(substr(learned, 1, 10)) - julianday(dueToday) AS INTEGER) END
             END AS k
      FROM (SELECT m.currentBox AS box, CAST(m.lastLearned AS TEXT) AS learned,
                   CASE m.currentBox WHEN 1 THEN :today1 WHEN 2 THEN :today2 WHEN 3 THEN :today3
                        WHEN 4 THEN :today4 WHEN 5 THEN :today5 WHEN 6 THEN :today6 END AS dueToday,
                   CASE m.currentBox WHEN 1 THEN :last1 WHEN 2 THEN :last2 WHEN 3 THEN :last3
                        WHEN 4 THEN :last4 WHEN 5 THEN :last5 WHEN 6 THEN :last6 END AS dueLast
            FROM ZRFilecardLearningMethod AS m JOIN ZRFileCard AS f ON (m.fk_filecard = f.id)
            WHERE f.deleted = 0 AND m.fk_learning_method_id = :method)
      LIMIT -1)
