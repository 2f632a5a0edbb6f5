-- Shark Hunt's shipped game database. tools/makedb turns this file into "Velmorra", which
-- the game copies into the player's writable data directory on first start.
--
-- Level plan: three environments (levels 1-6 mountain, 7-12 and 19 island, 13-18 and 20
-- snow). Targets rise by one kill per level. Time budgets are in timer units; the level
-- timer adds 3 units a frame, 180 a second at 60 fps, so a budget is (48 + 14 x Target)
-- seconds x 180. Sharks in a level never exceed the scene pools of sharks/SharkPools.h
-- (12 blue, 8 black, 6 white) and always cover each kind's kill target.

CREATE TABLE MainTable (
  Scene INTEGER NOT NULL UNIQUE,
  Level INTEGER NOT NULL CHECK (Level BETWEEN 0 AND 21)
);
INSERT INTO MainTable (Scene, Level) VALUES (1, 1), (2, 0), (3, 0);

-- Exactly one row, read by position: Scene, then Level.
CREATE TABLE CurrentTable (
  Scene INTEGER NOT NULL,
  Level INTEGER NOT NULL
);
INSERT INTO CurrentTable (Scene, Level) VALUES (1, 1);

CREATE TABLE LevelTable (
  Level INTEGER NOT NULL UNIQUE,
  Target INTEGER NOT NULL,
  Time INTEGER NOT NULL,
  Effects INTEGER NOT NULL,
  BlueShark INTEGER NOT NULL,
  BlackShark INTEGER NOT NULL,
  WhiteShark INTEGER NOT NULL,
  GainCoins INTEGER NOT NULL,
  GainDiamonds INTEGER NOT NULL
);
-- Effects: 0 early morning, 1 morning, 2 morning rain, 3 evening, 4 night, 5 night rain.
INSERT INTO LevelTable (Level, Target, Time, Effects, BlueShark, BlackShark, WhiteShark, GainCoins, GainDiamonds) VALUES
  ( 1,  3, 16200, 1,  3, 0, 0,  100, 1),
  ( 2,  4, 18720, 0,  4, 0, 0,  150, 1),
  ( 3,  5, 21240, 1,  4, 1, 0,  200, 1),
  ( 4,  6, 23760, 3,  5, 1, 0,  250, 2),
  ( 5,  7, 26280, 2,  5, 2, 0,  300, 2),
  ( 6,  8, 28800, 4,  6, 2, 0,  350, 2),
  ( 7,  9, 31320, 1,  6, 2, 1,  400, 3),
  ( 8, 10, 33840, 0,  6, 3, 1,  450, 3),
  ( 9, 11, 36360, 2,  7, 3, 1,  500, 3),
  (10, 12, 38880, 3,  7, 3, 2,  550, 4),
  (11, 13, 41400, 5,  8, 3, 2,  600, 4),
  (12, 14, 43920, 4,  8, 4, 2,  650, 4),
  (13, 15, 46440, 0,  8, 4, 3,  700, 5),
  (14, 16, 48960, 1,  9, 4, 3,  750, 5),
  (15, 17, 51480, 2,  9, 5, 3,  800, 5),
  (16, 18, 54000, 3,  9, 5, 4,  850, 6),
  (17, 19, 56520, 5, 10, 5, 4,  900, 6),
  (18, 20, 59040, 4, 10, 6, 4,  950, 6),
  (19, 21, 61560, 5, 10, 6, 5, 1000, 8),
  (20, 22, 64080, 4, 11, 6, 5, 1100, 10);

-- How many sharks of each kind swim in a level: at least its kill target of that kind, and
-- none of a kind the level does not ask for (the target popup shows only the hunted kinds,
-- so a black or white shark never turns up unannounced).
CREATE TABLE SharkTable (
  Level INTEGER NOT NULL UNIQUE,
  BlueShark INTEGER NOT NULL,
  BlackShark INTEGER NOT NULL,
  WhiteShark INTEGER NOT NULL
);
INSERT INTO SharkTable (Level, BlueShark, BlackShark, WhiteShark) VALUES
  ( 1,  5, 0, 0),
  ( 2,  6, 0, 0),
  ( 3,  6, 2, 0),
  ( 4,  7, 2, 0),
  ( 5,  7, 3, 0),
  ( 6,  8, 3, 0),
  ( 7,  8, 3, 2),
  ( 8,  9, 4, 2),
  ( 9,  9, 4, 2),
  (10, 10, 5, 3),
  (11, 10, 5, 3),
  (12, 10, 6, 3),
  (13, 11, 6, 4),
  (14, 11, 6, 4),
  (15, 11, 7, 4),
  (16, 12, 7, 5),
  (17, 12, 7, 5),
  (18, 12, 8, 5),
  (19, 12, 8, 6),
  (20, 12, 8, 6);

-- Five rows in this order: Gun, Time, Boat, Arrow, Spear.
CREATE TABLE ShopItems (
  Item TEXT NOT NULL UNIQUE,
  UpdateLevel INTEGER NOT NULL CHECK (UpdateLevel BETWEEN 0 AND 3),
  ItemId TEXT NOT NULL
);
INSERT INTO ShopItems (Item, UpdateLevel, ItemId) VALUES
  ('Gun', 0, 'G0'),
  ('Time', 0, 'T0'),
  ('Boat', 0, 'B0'),
  ('Arrow', 0, 'AR0'),
  ('Spear', 0, 'SP0');

-- Coins and Diamonds: the price of the next upgrade from this level (none after 3).
-- Value: the item's effect at this level. Gun, Arrow and Spear give extra lives (the gun's
-- value also picks the rifle model 0-3), Time adds timer units (180 a second), Boat adds
-- to the boat's speed of 25 units a second.
CREATE TABLE StoreItems (
  ItemId TEXT NOT NULL UNIQUE,
  Coins INTEGER NOT NULL,
  Diamonds INTEGER NOT NULL,
  Value INTEGER NOT NULL
);
INSERT INTO StoreItems (ItemId, Coins, Diamonds, Value) VALUES
  ('G0',   300, 0, 0),
  ('G1',   700, 2, 1),
  ('G2',  1500, 5, 2),
  ('G3',     0, 0, 3),
  ('T0',   250, 0, 0),
  ('T1',   600, 1, 2700),
  ('T2',  1200, 3, 5400),
  ('T3',     0, 0, 9000),
  ('B0',   200, 0, 0),
  ('B1',   500, 1, 5),
  ('B2',  1000, 3, 10),
  ('B3',     0, 0, 15),
  ('AR0',  300, 0, 0),
  ('AR1',  700, 2, 1),
  ('AR2', 1500, 5, 2),
  ('AR3',    0, 0, 3),
  ('SP0',  300, 0, 0),
  ('SP1',  700, 2, 1),
  ('SP2', 1500, 5, 2),
  ('SP3',    0, 0, 3);

-- The player's totals: enough for nothing yet; level 1's reward buys the first boat upgrade.
CREATE TABLE Store (
  TotalCoins INTEGER NOT NULL CHECK (TotalCoins >= 0),
  TotalDiamonds INTEGER NOT NULL CHECK (TotalDiamonds >= 0)
);
INSERT INTO Store (TotalCoins, TotalDiamonds) VALUES (100, 0);
