-- The list of companies: one row per company database.
ALTER CHARACTER SET WIN1250 SET DEFAULT COLLATION WIN_CZ;

CREATE TABLE SEZNAMUJ (NAZEVUJ VARCHAR(100), SOUBORUJ VARCHAR(255),
  VYBERZAZNAMU INTEGER DEFAULT 0, INDEXZAZNAMU INTEGER NOT NULL PRIMARY KEY);
CREATE SEQUENCE SI_SEZNAMUJ;

-- On an office server, the passwords of the program's two database logins, made for the office and
-- read by the stations as SYSDBA; no grant names this table. One line: scripts/office-server.sh and
-- the store make it from this statement where a list predates it.
CREATE TABLE QV_DB_LOGINS (LOGIN_USER VARCHAR(63) NOT NULL PRIMARY KEY, LOGIN_PASSWORD VARCHAR(63) NOT NULL);
