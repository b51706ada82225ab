-- A player with cup 5 locked and no coins.
CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value);
INSERT OR REPLACE INTO data(key, value) VALUES('cup', '11111011111111111111111111111');
INSERT OR REPLACE INTO data(key, value) VALUES('coincount', 0);
