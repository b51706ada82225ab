-- A player who has met locked items: cup 5 and lid 3 locked, 9 coins.
CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value);
INSERT OR REPLACE INTO data(key, value) VALUES('cup', '11111011111111111111111111111');
INSERT OR REPLACE INTO data(key, value) VALUES('lid', '11101111111111111111111111111');
INSERT OR REPLACE INTO data(key, value) VALUES('coincount', 9);
