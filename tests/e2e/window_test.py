#!/usr/bin/env python3
"""The game in a real window, played with real pointer events.

Starts a virtual X display (Xvfb), runs the windowed game on it and clicks through the loop with
xdotool as a player's mouse would: the loading screen, tap to start into the lobby, stage select,
pack a drink, start the raid, pause, resume, then holding the right arrow until the battle ends,
back to the lobby, through the rooms where the battle's pay is spent (a unit card dragged into the
party, a unit levelled and fed, the hero levelled, a skill chosen and levelled, a food box bought
and opened), and quitting with the back key twice. After every step it checks the
saved keys in the store (the SQLite file in the data folder) and what the window shows (a
screenshot taken with ImageMagick's `import`, kept as a PNG in the work folder).

The loop is the list STEPS at the bottom: each step is an action, a wait for what the player
should see, and checks; a new screen is a matter of adding steps. Widgets are clicked by their
canvas position (1920 x 1080, origin bottom left), mapped through the window's letterbox.

Exit status: 0 passed, 1 failed (with the step and the reason), 77 skipped (no X server could be
started here; ctest reports it as skipped).
"""
import argparse
import os
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
CANVAS_W, CANVAS_H = 1920, 1080

# Canvas centres of the widgets the loop presses, as the scene lays them out; a headless script
# checks them against the game at the start (see check_widget_places), so a moved button fails
# clearly here instead of being missed in the window.
# How the game is started: as a player starts it, into the lobby.
GAME_ARGS = ["--lang", "en", "--seed", "1"]

WIDGETS = {
    "Canvas/Loading": (960, 540),
    "Canvas/MenuGroup/MainLobby/StageSelect": (1630, 150),
    "Canvas/MenuGroup/StageSelect/Drinks/0": (375, 180),
    "Canvas/MenuGroup/StageSelect/Normal/Start": (585, 435),
    "Canvas/BattleUI/Pause": (1815, 975),
    "Canvas/BattleUI/MoveRight": (325, 125),
    "Canvas/Pause/Resume": (960, 805),
    "Canvas/ResultPanel/LeftButton": (660, 210),
    "Canvas/ResultPanel/RightButton": (1260, 210),
    "Canvas/MenuGroup/MainLobby/PartySetting": (560, 905),
    "Canvas/MenuGroup/MainLobby/HeroManagement": (770, 905),
    "Canvas/MenuGroup/MainLobby/StoreRoom": (980, 905),
    "Canvas/MenuGroup/PartySetting/Cards/0": (800, 143),
    "Canvas/MenuGroup/PartySetting/Cards/1": (1000, 830),
    "Canvas/MenuGroup/PartySetting/Slots/1": (1005, 143),
    "Canvas/MenuGroup/PartySetting/Feed": (360, 94),
    "Canvas/MenuGroup/PartySetting/Back": (160, 972),
    "Canvas/MenuGroup/FeedingRoom/LevelUp/Button": (1740, 850),
    "Canvas/MenuGroup/FeedingRoom/Columns/0/Button": (833, 542),
    "Canvas/MenuGroup/FeedingRoom/Back": (790, 850),
    "Canvas/MenuGroup/HeroManagement/Feed": (360, 94),
    "Canvas/MenuGroup/HeroManagement/Cards/3": (1025, 550),
    "Canvas/MenuGroup/HeroManagement/SkillInfo/Upgrade": (1630, 230),
    "Canvas/MenuGroup/HeroManagement/Back": (160, 972),
    "Canvas/MenuGroup/StoreRoom/Tabs/2": (960, 858),
    "Canvas/MenuGroup/StoreRoom/List/2/0/Picture": (549, 550),
    "Canvas/MenuGroup/StoreRoom/PopUp/Panel/Pay": (1150, 270),
    "Canvas/MenuGroup/StoreRoom/PopUp/Panel/Close": (620, 270),
    "Canvas/MenuGroup/StoreRoom/Gacha/Clear": (960, 120),  # only shown after a purchase: not inspected
    "Canvas/MenuGroup/StoreRoom/Back": (160, 972),
    "Canvas/MenuGroup/MainLobby/Settings": (355, 135),
    "Canvas/Settings/Music/Slider": (1050, 875),
    "Canvas/Settings/Language/Korean": (1040, 555),
    "Canvas/Settings/Language/English": (1400, 555),
    "Canvas/Settings/Close": (1625, 975),
}
# The music slider's track on the canvas: its left and right ends (level 0 and 100).
MUSIC_TRACK = (750, 1350)
# The script that walks the headless game to each of those widgets before it is inspected.
PLACES_SCRIPT = """wait-shown Canvas/Loading
tap Canvas/Loading
wait 1
inspect Canvas/MenuGroup/MainLobby/Settings
tap Canvas/MenuGroup/MainLobby/Settings
inspect Canvas/Settings/Music/Slider
inspect Canvas/Settings/Language/Korean
inspect Canvas/Settings/Language/English
inspect Canvas/Settings/Close
tap Canvas/Settings/Close
inspect Canvas/MenuGroup/MainLobby/PartySetting
tap Canvas/MenuGroup/MainLobby/PartySetting
wait 0.5
inspect Canvas/MenuGroup/PartySetting/Cards/0
inspect Canvas/MenuGroup/PartySetting/Cards/1
inspect Canvas/MenuGroup/PartySetting/Slots/1
inspect Canvas/MenuGroup/PartySetting/Feed
inspect Canvas/MenuGroup/PartySetting/Back
tap Canvas/MenuGroup/PartySetting/Feed
wait 1
inspect Canvas/MenuGroup/FeedingRoom/LevelUp/Button
inspect Canvas/MenuGroup/FeedingRoom/Columns/0/Button
inspect Canvas/MenuGroup/FeedingRoom/Back
tap Canvas/MenuGroup/FeedingRoom/Back
wait 1
tap Canvas/MenuGroup/PartySetting/Back
wait 0.5
inspect Canvas/MenuGroup/MainLobby/HeroManagement
tap Canvas/MenuGroup/MainLobby/HeroManagement
wait 0.5
inspect Canvas/MenuGroup/HeroManagement/Feed
inspect Canvas/MenuGroup/HeroManagement/Cards/3
inspect Canvas/MenuGroup/HeroManagement/SkillInfo/Upgrade
inspect Canvas/MenuGroup/HeroManagement/Back
tap Canvas/MenuGroup/HeroManagement/Back
wait 0.5
inspect Canvas/MenuGroup/MainLobby/StoreRoom
tap Canvas/MenuGroup/MainLobby/StoreRoom
wait 0.5
inspect Canvas/MenuGroup/StoreRoom/Tabs/2
tap Canvas/MenuGroup/StoreRoom/Tabs/2
inspect Canvas/MenuGroup/StoreRoom/List/2/0/Picture
tap Canvas/MenuGroup/StoreRoom/List/2/0/Picture
inspect Canvas/MenuGroup/StoreRoom/PopUp/Panel/Pay
inspect Canvas/MenuGroup/StoreRoom/PopUp/Panel/Close
tap Canvas/MenuGroup/StoreRoom/PopUp/Panel/Close
inspect Canvas/MenuGroup/StoreRoom/Back
tap Canvas/MenuGroup/StoreRoom/Back
wait 0.5
inspect Canvas/MenuGroup/MainLobby/StageSelect
tap Canvas/MenuGroup/MainLobby/StageSelect
wait 0.5
inspect Canvas/MenuGroup/StageSelect/Drinks/0
inspect Canvas/MenuGroup/StageSelect/Normal/Start
tap Canvas/MenuGroup/StageSelect/Normal/Start
wait-shown Canvas/BattleUI/Pause 5
wait 1.5
inspect Canvas/BattleUI/Pause
inspect Canvas/BattleUI/MoveRight
tap Canvas/BattleUI/Pause
wait-real 0.5
inspect Canvas/Pause/Resume
"""


class Failure(Exception):
    pass


def log(text):
    print(text, flush=True)


# ---- pictures ----

class Picture:
    """An RGB screenshot of the game's window."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @staticmethod
    def from_ppm(data):
        # P6 <w> <h> <max>\n<bytes>
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise Failure("screenshot: not an 8-bit PPM")
        w, h = int(fields[1]), int(fields[2])
        return Picture(w, h, data[pos + 1:pos + 1 + w * h * 3])

    def save_png(self, path):
        rows = b"".join(b"\0" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)

    def pixels(self, box, step=4):
        """RGB triples in a canvas box (x0, y0, x1, y1; origin bottom left), sampled every `step` window pixels."""
        x0, y0, x1, y1 = box
        sx, sy = self.width / CANVAS_W, self.height / CANVAS_H
        for wy in range(int((CANVAS_H - y1) * sy), int((CANVAS_H - y0) * sy), step):
            for wx in range(int(x0 * sx), int(x1 * sx), step):
                i = (wy * self.width + wx) * 3
                yield self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def share(self, box, test):
        px = list(self.pixels(box))
        return sum(1 for p in px if test(p)) / max(1, len(px))

    def differs(self, other, box=(0, 0, CANVAS_W, CANVAS_H)):
        return any(a != b for a, b in zip(self.pixels(box, 3), other.pixels(box, 3)))


def dark(p):
    return max(p) < 24


def sky(p):
    return p[2] > 150 and p[2] > p[0] + 50


def orange(p):
    """The lobby's raid button."""
    return p[0] > 200 and 100 < p[1] < 170 and p[2] < 90


def green(p):
    """A packed drink's mark."""
    return p[1] > 140 and p[1] > p[0] + 50 and p[1] > p[2] + 50


def blue(p):
    """The battle's pause button."""
    return p[2] > 160 and p[2] > p[0] + 80


def cream(p):
    return min(p) > 225


# ---- the window ----

class Game:
    def __init__(self, binary, work, display, args):
        self.binary, self.work, self.display = binary, work, display
        self.data = os.path.join(work, "save")
        self.env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        # Under a sanitizer build the windowed game's exit would report what the system's display
        # and bus libraries keep until the end (libdbus, the X drivers); the headless tests keep
        # checking our own leaks.
        if "ASAN_OPTIONS" in self.env:
            self.env["ASAN_OPTIONS"] += ":detect_leaks=0"
        self.env.pop("WAYLAND_DISPLAY", None)
        self.args = args
        self.proc = None
        self.window = None
        self.geometry = None
        self.shots = 0
        self.log_path = os.path.join(work, "game.log")

    def tool(self, *args, timeout=10, check=True):
        r = subprocess.run(args, env=self.env, capture_output=True, timeout=timeout)
        if check and r.returncode != 0:
            raise Failure(f"{' '.join(args)}: {r.stderr.decode(errors='replace').strip() or 'exit ' + str(r.returncode)}")
        return r.stdout

    def start(self):
        self.log_file = open(self.log_path, "wb")
        self.proc = subprocess.Popen([self.binary, "--windowed", "--data-dir", self.data] + self.args, env=self.env,
                                     stdout=self.log_file, stderr=subprocess.STDOUT)
        def found():
            if self.proc.poll() is not None:
                raise Failure(f"the game exited with {self.proc.returncode} before its window showed (see {self.log_path})")
            out = self.tool("xdotool", "search", "--onlyvisible", "--name", "^Coop Raid$", check=False)
            ids = out.split()
            return ids[0].decode() if ids else None
        self.window = wait_for(found, 20, "the game's window to show")
        self.refresh_geometry()

    def refresh_geometry(self):
        out = self.tool("xdotool", "getwindowgeometry", "--shell", self.window).decode()
        g = dict(line.split("=", 1) for line in out.split() if "=" in line)
        self.geometry = tuple(int(g[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def to_screen(self, canvas):
        """Canvas point (origin bottom left) -> screen pixel, through the letterbox."""
        x, y, w, h = self.geometry
        scale = min(w / CANVAS_W, h / CANVAS_H)
        ox, oy = (w - CANVAS_W * scale) / 2, (h - CANVAS_H * scale) / 2
        return round(x + ox + canvas[0] * scale), round(y + oy + (CANVAS_H - canvas[1]) * scale)

    def place(self, target):
        return WIDGETS[target] if isinstance(target, str) else target

    def move(self, target):
        sx, sy = self.to_screen(self.place(target))
        self.tool("xdotool", "mousemove", str(sx), str(sy))

    def click(self, target):
        self.move(target)
        self.tool("xdotool", "click", "1")

    def press(self, target):
        self.move(target)
        self.tool("xdotool", "mousedown", "1")

    def release(self):
        self.tool("xdotool", "mouseup", "1")

    def key(self, name):
        """A real key press and release (XTEST) into the window, which has the focus while the
        pointer is over it (no window manager: the focus follows the pointer)."""
        self.move((CANVAS_W / 2, CANVAS_H / 2))
        self.tool("xdotool", "key", name)

    def picture(self):
        data = self.tool("import", "-silent", "-window", self.window, "-depth", "8", "ppm:-", timeout=20)
        return Picture.from_ppm(data)

    def shot(self, name):
        """A screenshot kept as <work>/NN-name.png."""
        p = self.picture()
        self.shots += 1
        p.save_png(os.path.join(self.work, f"{self.shots:02d}-{name}.png"))
        return p

    def store(self):
        """The saved keys, as the game has written them so far."""
        path = os.path.join(self.data, "settings.db")
        if not os.path.exists(path):
            return {}
        con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
        try:
            return dict(con.execute("SELECT key, value FROM settings"))
        except sqlite3.OperationalError:
            return {}
        finally:
            con.close()

    def alive(self):
        if self.proc.poll() is not None:
            raise Failure(f"the game exited with {self.proc.returncode} (see {self.log_path})")

    def stop(self):
        """Asks the game to close, as the window's close button would (SDL turns the signal into a quit)."""
        if not self.proc or self.proc.poll() is not None:
            return self.proc.returncode if self.proc else None
        self.proc.send_signal(signal.SIGTERM)
        try:
            return self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise Failure("the game did not close within 10 s of being asked")


def wait_for(predicate, timeout, what, interval=0.1):
    """Polls until the predicate gives a true value and returns it; fails naming `what`."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"gave up after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def until_it_takes(game, act, landed, timeout, what, settle=0.25):
    """Repeats an action (a tap) until what it should bring about is seen: a button may not take
    presses yet (the loading screen while loading), and the window may lag a frame or two."""
    end = time.monotonic() + timeout
    while True:
        game.alive()
        act()
        time.sleep(settle)
        if landed():
            return
        if time.monotonic() > end:
            raise Failure(f"gave up after {timeout:g} s: {what}")


def frozen(game, gap=0.6):
    """The window shows the same picture `gap` seconds apart: nothing runs (the game is paused)."""
    a = game.picture()
    time.sleep(gap)
    return not a.differs(game.picture())


# ---- the loop ----

def mark_tutorials_done(con):
    """The player has been through the eight tutorials: no tutorial window covers the screens."""
    for kind in ("FirstTutorial", "ControlGuide", "BattleClear", "PartySetting", "Feeding", "SpecialBattle", "Museum",
                 "Skill"):
        con.execute("INSERT OR REPLACE INTO settings(key, value) VALUES(?, 'T')", ("Tutorial_" + kind,))


def seed_profile(binary, work, stage):
    """A player well into the normal battles, so the battle below ends within seconds: a first
    run makes the profile, then the store says the player has cleared `stage` stages."""
    data = os.path.join(work, "save")
    r = subprocess.run([binary, "--headless", "--frames", "120", "--data-dir", data], capture_output=True, timeout=60,
                       env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    if r.returncode != 0:
        raise Failure(f"the first headless run failed: {r.stderr.decode(errors='replace')}")
    con = sqlite3.connect(os.path.join(data, "settings.db"))
    with con:
        if con.execute("SELECT value FROM settings WHERE key='Stage_Normal'").fetchone() is None:
            raise Failure("the first run saved no Stage_Normal")
        con.execute("UPDATE settings SET value=? WHERE key='Stage_Normal'", (stage,))
        # Two bottles of the gold drink to pack.
        con.execute("UPDATE settings SET value=2 WHERE key='Drink_0_HaveNum'")
        # Gold and minerals to spend in the rooms after the battle.
        con.execute("UPDATE settings SET value=60000 WHERE key='Wealth_Gold'")
        con.execute("UPDATE settings SET value=500 WHERE key='Wealth_Mineral'")
        mark_tutorials_done(con)
    con.close()


def check_widget_places(binary, work):
    """The places in WIDGETS are where the game lays them out, each checked where a player meets it."""
    script = os.path.join(work, "places.txt")
    with open(script, "w") as f:
        f.write(PLACES_SCRIPT)
    places = os.path.join(work, "places-save")
    subprocess.run([binary, "--headless", "--frames", "120", "--data-dir", places], capture_output=True, timeout=60,
                   env=dict(os.environ, SDL_AUDIODRIVER="dummy"))  # the first run makes the profile
    con = sqlite3.connect(os.path.join(places, "settings.db"))
    with con:
        mark_tutorials_done(con)
    con.close()
    r = subprocess.run([binary, "--headless", "--script", script, "--data-dir", places] +
                       GAME_ARGS, capture_output=True, timeout=60,
                       env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    out = r.stdout.decode(errors="replace")
    for path in [l.split(" ", 1)[1] for l in PLACES_SCRIPT.splitlines() if l.startswith("inspect ")]:
        x, y = WIDGETS[path]
        line = next((l for l in out.splitlines() if f"inspect {path}:" in l), "")
        if f"at {x},{y} " not in line:
            raise Failure(f"{path} is not at {x},{y} any more: {line or out}")


# What the game reads for a key it has not saved yet.
UNSAVED = {"failCount": 0}


def expect_saved(game, what, **keys):
    """The store holds these values now."""
    saved = dict(UNSAVED, **game.store())
    wrong = {k: saved.get(k) for k, v in keys.items() if saved.get(k) != v}
    if wrong:
        raise Failure(f"{what}: the store holds {wrong}, not {({k: keys[k] for k in wrong})}")
    return saved


def step_loading(game, s):
    game.start()
    wait_for(lambda: game.picture().share((0, 0, CANVAS_W, CANVAS_H), dark) > 0.9, 10, "the black loading screen")
    pic = game.shot("loading")
    if pic.share((0, 600, CANVAS_W, CANVAS_H), dark) < 0.99:
        raise Failure("the loading screen is not black above its caption")
    expect_saved(game, "the profile it was given", Player_IsContinuePlayer="T", Stage_Normal=s["stage"], failCount=0)


def in_lobby(game):
    return game.picture().share((1450, 80, 1810, 220), orange) > 0.3


def step_tap_to_start(game, s):
    until_it_takes(game, lambda: game.click("Canvas/Loading"), lambda: in_lobby(game), 20,
                   "the loading screen never gave way to the lobby")
    game.shot("lobby")
    expect_saved(game, "entering the lobby", Stage_Normal=s["stage"], failCount=s["fails"], Drink_0_HaveNum=2)


def step_stage_select(game, s):
    cards = lambda: game.picture().share((400, 480, 770, 690), cream) > 0.4
    until_it_takes(game, lambda: game.click("Canvas/MenuGroup/MainLobby/StageSelect"), cards, 10,
                   "the raid button never opened stage select")
    game.shot("stage-select")


def step_pack_a_drink(game, s):
    marked = lambda: game.picture().share((315, 220, 347, 252), green) > 0.3
    time.sleep(0.4)  # the room's opening pop
    until_it_takes(game, lambda: game.click("Canvas/MenuGroup/StageSelect/Drinks/0"), marked, 5,
                   "the gold drink never showed its packed mark")
    game.shot("drink-packed")
    expect_saved(game, "packing is no purchase", Drink_0_HaveNum=2)


def step_start_raid(game, s):
    in_battle = lambda: game.picture().share((1775, 935, 1855, 1015), blue) > 0.3
    until_it_takes(game, lambda: game.click("Canvas/MenuGroup/StageSelect/Normal/Start"), in_battle, 10,
                   "the start button never led into the battle")
    time.sleep(1.5)  # the opening: the gate falls, the party runs off
    game.shot("battle")
    expect_saved(game, "entering the battle", Stage_Normal=s["stage"], failCount=s["fails"])


def pause_step(act, how):
    def step(game, s):
        # The battle answers once its opening is over; until then a press does nothing.
        until_it_takes(game, act(game), lambda: frozen(game), 10, f"the battle never froze after {how}", settle=0.3)
        before = game.store()
        time.sleep(0.5)
        game.shot("paused")
        if not frozen(game):
            raise Failure("the paused battle moved")
        if game.store() != before:
            raise Failure("the store changed while the battle was paused")
    return step


def resume_step(act, how):
    def step(game, s):
        act(game)()
        wait_for(lambda: not frozen(game, 0.3), 5, f"the battle to run again after {how}")
        game.shot("resumed")
        expect_saved(game, "after resuming", Stage_Normal=s["stage"], failCount=s["fails"])
    return step


def pause_button(game):
    return lambda: game.click("Canvas/BattleUI/Pause")


def resume_button(game):
    return lambda: game.click("Canvas/Pause/Resume")


def back_key(game):
    return lambda: game.key("Escape")


def step_play_to_result(game, s):
    # Walk right into the monsters until the battle ends; a stage far ahead of the party is lost.
    def ended():
        saved = dict(UNSAVED, **game.store())
        return saved if saved["failCount"] > s["fails"] or saved.get("Stage_Normal") != s["stage"] else None

    game.press("Canvas/BattleUI/MoveRight")
    try:
        saved = wait_for(ended, 90, "the battle to end (a saved failCount or stage)", 0.5)
    finally:
        game.release()
    s["victory"] = saved.get("Stage_Normal") == s["stage"] + 1
    if not s["victory"] and (saved.get("failCount") != s["fails"] + 1 or saved.get("Stage_Normal") != s["stage"]):
        raise Failure(f"a defeat should count one failed attempt and keep the stage: {saved.get('failCount')}, "
                      f"{saved.get('Stage_Normal')}")
    # The result panel covers the middle of the field.
    covered = lambda: game.picture().share((300, 300, 1620, 900), sky) < 0.05
    wait_for(covered, 10, "the result panel")
    time.sleep(1.0)  # its cards turn over one by one
    game.shot("victory" if s["victory"] else "defeat")


def step_leave_result(game, s):
    # "OK": back to the lobby, the party home again.
    until_it_takes(game, lambda: game.click("Canvas/ResultPanel/LeftButton"), lambda: in_lobby(game), 15,
                   "the result panel's left button never led back to the lobby", settle=0.5)
    time.sleep(1.0)
    game.shot("back-in-lobby")
    expect_saved(game, "leaving the result", failCount=s["fails"] + (0 if s["victory"] else 1),
                 Stage_Normal=s["stage"] + (1 if s["victory"] else 0), Drink_0_HaveNum=1)


def step_quit(game, s):
    # Two releases of the back key 0.1 s apart quit from the main lobby.
    game.move((CANVAS_W / 2, CANVAS_H / 2))
    game.tool("xdotool", "key", "--delay", "100", "Escape", "Escape")
    try:
        code = game.proc.wait(10)
    except subprocess.TimeoutExpired:
        raise Failure("the back key twice did not quit the game")
    if code != 0:
        raise Failure(f"the game quit with exit status {code} (see {game.log_path})")


def step_close(game, s):
    code = game.stop()
    if code != 0:
        raise Failure(f"the game closed with exit status {code} (see {game.log_path})")
    if not game.store().get("Player_IsContinuePlayer"):
        raise Failure("the store lost the profile on closing")


# ---- the rooms where a player spends ----

def sheet(p):
    """The cream sheet of a room (where the main lobby shows sky)."""
    return p[0] > 225 and p[1] > 210 and 170 < p[2] < 240 and p[0] > p[2] + 12


def room_shown(game):
    return game.picture().share((860, 960, 1060, 1010), sheet) > 0.8


def saved_int(game, key, default=0):
    return int(game.store().get(key, default))


def food_total(game):
    return sum(saved_int(game, f"Inventory_{f}_FoodLevel") for f in range(20))


def drag(game, a, b, steps=12):
    """A finger held down on a, slid over to b and lifted, as a player drags a card."""
    game.press(a)
    (ax, ay), (bx, by) = game.place(a), game.place(b)
    for i in range(1, steps + 1):
        time.sleep(0.03)
        game.move((ax + (bx - ax) * i / steps, ay + (by - ay) * i / steps))
    time.sleep(0.15)  # the slot feels the card under the finger before it is let go
    game.release()


def open_room(game, button, what):
    until_it_takes(game, lambda: game.click(button), lambda: room_shown(game), 10, f"{what} never opened", settle=0.4)
    time.sleep(0.3)


def back_to_lobby(game, button, what):
    until_it_takes(game, lambda: game.click(button), lambda: in_lobby(game), 10, f"{what} never closed", settle=0.5)


def step_party_drag(game, s):
    open_room(game, "Canvas/MenuGroup/MainLobby/PartySetting", "the party room")
    game.shot("party")
    expect_saved(game, "the party before the drag", Party_Member_0_UnitID=0, Party_Member_1_UnitID=-1)
    drag(game, "Canvas/MenuGroup/PartySetting/Cards/1", "Canvas/MenuGroup/PartySetting/Slots/1")
    wait_for(lambda: saved_int(game, "Party_Member_1_UnitID", -1) == 1, 5, "unit 1 saved in party slot 1")
    game.shot("party-dragged")
    expect_saved(game, "after the drag", Party_Member_0_UnitID=0, Party_Member_1_UnitID=1)


def step_feed_unit(game, s):
    gold, foods = saved_int(game, "Wealth_Gold"), saved_int(game, "Inventory_0_FoodLevel")
    level = saved_int(game, "Unit_0_Level", 1)
    game.click("Canvas/MenuGroup/PartySetting/Cards/0")
    time.sleep(0.4)
    game.click("Canvas/MenuGroup/PartySetting/Feed")
    until_it_takes(game, lambda: game.click("Canvas/MenuGroup/FeedingRoom/LevelUp/Button"),
                   lambda: saved_int(game, "Unit_0_Level", 1) == level + 1, 10, "unit 0 never levelled up", settle=0.6)
    cost = 500 + 250 * (level - 1)
    expect_saved(game, "unit 0 levelled for gold", Unit_0_Level=level + 1, Wealth_Gold=gold - cost)
    if foods > 0:
        until_it_takes(game, lambda: game.click("Canvas/MenuGroup/FeedingRoom/Columns/0/Button"),
                       lambda: saved_int(game, "Inventory_0_FoodLevel") == foods - 1, 5, "unit 0 never ate its food",
                       settle=0.6)
        expect_saved(game, "unit 0 fed", **{"0unitFood0Level": 2, "Inventory_0_FoodLevel": foods - 1})
    game.shot("feeding")
    game.click("Canvas/MenuGroup/FeedingRoom/Back")
    time.sleep(0.8)
    back_to_lobby(game, "Canvas/MenuGroup/PartySetting/Back", "the party room")
    expect_saved(game, "leaving the party room", Party_Member_1_UnitID=1, Unit_0_Level=level + 1)


def step_level_hero(game, s):
    open_room(game, "Canvas/MenuGroup/MainLobby/HeroManagement", "the hero room")
    level, gold = saved_int(game, "Hero_Level", 1), saved_int(game, "Wealth_Gold")
    game.click("Canvas/MenuGroup/HeroManagement/Feed")
    until_it_takes(game, lambda: game.click("Canvas/MenuGroup/FeedingRoom/LevelUp/Button"),
                   lambda: saved_int(game, "Hero_Level", 1) == level + 1, 10, "the hero never levelled up", settle=0.6)
    expect_saved(game, "the hero levelled for gold", Hero_Level=level + 1, Wealth_Gold=gold - 2000 * level)
    game.shot("hero-feeding")
    game.click("Canvas/MenuGroup/FeedingRoom/Back")
    time.sleep(0.8)


def step_choose_skill(game, s):
    # Skill 3 is the lower skill of grade 1 (unlocked at stage 27).
    until_it_takes(game, lambda: game.click("Canvas/MenuGroup/HeroManagement/Cards/3"),
                   lambda: saved_int(game, "Skill_1_SkillID", -1) == 3, 5, "skill 3 was never chosen for grade 1")
    minerals, level = saved_int(game, "Wealth_Mineral"), saved_int(game, "Skill_3_Level", 1)
    until_it_takes(game, lambda: game.click("Canvas/MenuGroup/HeroManagement/SkillInfo/Upgrade"),
                   lambda: saved_int(game, "Skill_3_Level", 1) == level + 1, 5, "skill 3 never levelled up", settle=0.6)
    if saved_int(game, "Wealth_Mineral") >= minerals:
        raise Failure("levelling skill 3 cost no minerals")
    game.shot("hero-skill")
    back_to_lobby(game, "Canvas/MenuGroup/HeroManagement/Back", "the hero room")
    expect_saved(game, "leaving the hero room", Skill_1_SkillID=3, Skill_3_Level=level + 1)


def step_buy_food_box(game, s):
    open_room(game, "Canvas/MenuGroup/MainLobby/StoreRoom", "the store")
    gold, foods = saved_int(game, "Wealth_Gold"), food_total(game)
    game.click("Canvas/MenuGroup/StoreRoom/Tabs/2")
    time.sleep(0.3)
    game.click("Canvas/MenuGroup/StoreRoom/List/2/0/Picture")
    time.sleep(0.4)
    until_it_takes(game, lambda: game.click("Canvas/MenuGroup/StoreRoom/PopUp/Panel/Pay"),
                   lambda: saved_int(game, "Wealth_Gold") == gold - 3000, 5, "the food box was never paid for", settle=0.5)
    wait_for(lambda: food_total(game) == foods + 3, 5, "three foods saved from the box")
    time.sleep(1.5)  # the box shrinks away and the cards flip in
    game.shot("food-box")
    game.click("Canvas/MenuGroup/StoreRoom/Gacha/Clear")
    time.sleep(0.4)
    back_to_lobby(game, "Canvas/MenuGroup/StoreRoom/Back", "the store")
    expect_saved(game, "after the purchase", Wealth_Gold=gold - 3000)


def settings_shown(game):
    # The panel's cream board over the sky and the lobby's mountains.
    board = lambda p: p[0] > 240 and p[1] > 225 and p[2] > 195  # the panel's #fbefd6
    return game.picture().share((300, 775, 700, 815), board) > 0.8


def step_settings(game, s):
    until_it_takes(game, lambda: game.click("Canvas/MenuGroup/MainLobby/Settings"), lambda: settings_shown(game), 10,
                   "the settings button never opened the panel", settle=0.4)
    game.shot("settings")
    # A finger on the music slider, dragged to a quarter of the track and let go there.
    left, right = MUSIC_TRACK
    y = WIDGETS["Canvas/Settings/Music/Slider"][1]
    drag(game, (left + (right - left) * 0.8, y), (left + (right - left) * 0.25, y))
    level = wait_for(lambda: (lambda v: v if v and 20 <= v <= 30 else None)(saved_int(game, "Player_MusicVolume")), 5,
                     "the music level saved where the finger let go (about 25)")
    expect_saved(game, "the music slider moved", Player_BGM="T")
    # The language switch: every text of the panel and the lobby behind it changes at once.
    before = game.picture()
    until_it_takes(game, lambda: game.click("Canvas/Settings/Language/Korean"),
                   lambda: saved_int(game, "Player_Language", -1) == 0, 5, "Korean was never chosen")
    time.sleep(0.3)
    after = game.picture()
    for what, box in (("the panel's title", (760, 960, 1160, 1040)), ("the music label", (290, 840, 700, 910)),
                      ("the lobby's statistics label", (45, 55, 205, 100))):
        if not after.differs(before, box):
            raise Failure(f"{what} did not change with the language")
    game.shot("settings-korean")
    until_it_takes(game, lambda: game.click("Canvas/Settings/Language/English"),
                   lambda: saved_int(game, "Player_Language", -1) == 1, 5, "English was never chosen again")
    until_it_takes(game, lambda: game.click("Canvas/Settings/Close"), lambda: in_lobby(game) and not settings_shown(game),
                   10, "the settings panel never closed", settle=0.4)
    expect_saved(game, "after the settings", Player_MusicVolume=level, Player_Language=1, Stage_Normal=s["stage"])


STEPS = [
    ("loading screen", step_loading),
    ("tap to start", step_tap_to_start),
    ("settings: a slider, the language, close", step_settings),
    ("stage select", step_stage_select),
    ("pack a drink", step_pack_a_drink),
    ("start the raid", step_start_raid),
    ("pause with the button", pause_step(pause_button, "pressing pause")),
    ("resume with the panel's button", resume_step(resume_button, "pressing keep fighting")),
    ("pause with the back key", pause_step(back_key, "the back key")),
    ("resume with the back key", resume_step(back_key, "the back key again")),
    ("play to the result", step_play_to_result),
    ("leave the result", step_leave_result),
    ("drag unit 1 into party slot 1", step_party_drag),
    ("level and feed unit 0", step_feed_unit),
    ("level the hero", step_level_hero),
    ("choose and level a skill", step_choose_skill),
    ("buy and open a food box", step_buy_food_box),
    ("quit with the back key twice", step_quit),
    ("close", step_close),
]


def start_display(work):
    """Xvfb on a free display number; None and the reason when no X server can be started here."""
    if not shutil.which("Xvfb"):
        return None, None, "Xvfb is not installed (tools/bootstrap test installs it)"
    log_path = os.path.join(work, "xvfb.log")
    r, w = os.pipe()
    with open(log_path, "wb") as err:
        proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1600x900x24", "-nolisten", "tcp"],
                                pass_fds=[w], stdout=subprocess.DEVNULL, stderr=err)
    os.close(w)
    data = b""
    end = time.monotonic() + 15
    os.set_blocking(r, False)
    while not data.endswith(b"\n") and time.monotonic() < end and proc.poll() is None:
        try:
            chunk = os.read(r, 16)
            if not chunk:
                break
            data += chunk
        except BlockingIOError:
            time.sleep(0.05)
    os.close(r)
    if not data.strip().isdigit():
        if proc.poll() is None:
            proc.kill()
        proc.wait()
        with open(log_path, "rb") as f:
            why = f.read().decode(errors="replace").strip()[-300:]
        return None, None, "Xvfb did not start: " + (why or "no display number")
    return proc, ":" + data.strip().decode(), None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="the coopraid binary")
    ap.add_argument("--work", help="where screenshots, the save and the game's log go (default: a new temporary folder)")
    a = ap.parse_args()
    for tool in ("xdotool", "import"):
        if not shutil.which(tool):
            log(f"FAILED: {tool} is not installed; run tools/bootstrap test (as root it installs xdotool and imagemagick)")
            return 1
    work = a.work or tempfile.mkdtemp(prefix="coopraid-window-")
    if os.path.isdir(work):
        shutil.rmtree(work)
    os.makedirs(work)
    xvfb, display, why = start_display(work)
    if not xvfb:
        log(f"SKIPPED: no X server could be started: {why}")
        return SKIP
    game = Game(os.path.abspath(a.bin), work, display, GAME_ARGS)
    state = {"stage": 79, "fails": 0}
    started = time.monotonic()
    current = "setup"
    try:
        check_widget_places(game.binary, work)
        seed_profile(game.binary, work, state["stage"])
        for name, step in STEPS:
            current = name
            t0 = time.monotonic()
            step(game, state)
            log(f"ok   {name} ({time.monotonic() - t0:.1f} s)")
        log(f"passed in {time.monotonic() - started:.1f} s; screenshots in {work}")
        return 0
    except (Failure, subprocess.TimeoutExpired) as e:
        try:
            game.shot("failed")
        except Exception:
            pass
        log(f"FAILED at '{current}': {e}")
        log(f"screenshots, save and game log in {work}")
        return 1
    finally:
        if game.proc and game.proc.poll() is None:
            game.proc.kill()
            game.proc.wait()
        xvfb.terminate()
        try:
            xvfb.wait(5)
        except subprocess.TimeoutExpired:
            xvfb.kill()


if __name__ == "__main__":
    sys.exit(main())
