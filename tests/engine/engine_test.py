#!/usr/bin/env python3
"""The plug-in in a real open engine with real game modules.

For each module (valve, gearbox, dmc) and each engine architecture (x86_64,
i386) this runs dedicated servers of the open engine, with the plug-in in
front of the module as an operator installs it, and once with the module
alone for comparison, and checks:

 1. the engine loads the plug-in, the plug-in loads the module, the levels
    spawn the same entities as with the module alone, frames run, quit ends
    the server with status 0; no Host_Error, Sys_Error, crash, hang or
    engine warning that the module alone does not show; every entity class
    the module exports is exported by the plug-in; no debug log is written
    while the log is off;
 2. bots join from the "ZORV_bot" variable, "ZORV_bot.cfg" (with a pause
    line) and a level's "maps/<map>_ZORV_bot.cfg", each in the engine's
    status under its name, with its model and skill, a live player at one
    of the level's spawn points, standing on the floor;
 3. max_bots fills the server and a kicked bot is replaced by a fresh player
    that the module greets as joining;
 4. a level change reads the new level's file and brings its bots; ten
    changes in a row with 12 bots on levels with fewer spawn points: every
    bot back each time, no stray client, resident memory steady;
 5. each bot's record holds what the module gives a new player;
 6. every bot gets a player move each frame;
 7. on both levels, which have no waypoint file, bots free to walk (the
    module's own sv_maxspeed) each cover at least 500 units in 60 s of game
    time, and none stays pressed against a wall: in no 8 s does a bot cover
    less than a fifth of the way its moves asked for.
 8. four bots on the first level for 180 s of game time
    pick up the level's weapons and kill each other (the engine's status
    frags and the module's death notices in its log agree), nobody is
    killed by a teammate, by the world with a weapon, or with a weapon its
    killer did not hold.
 9. every module: in that same fight, with the project's sample chat and
    logo files installed (and a decal file holding the logos), the bots
    pick up weapons and items of the level, as the module's own pickup
    messages show (the engine's trace of the messages it is handed); they
    say chat lines, which reach every player as the module's "SayText";
    and they spray logos: the engine is handed, after the lookup of a
    logo's decal, a world-decal temporary entity with the index the engine
    gave, and complains about no message (a temporary entity too long,
    empty or overflowing, a sound not precached).

See the README's section on the real-engine check for the options.
"""

import argparse
import concurrent.futures
import difflib
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import enginelib  # noqa: E402
from enginelib import Server, ServerError  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
GAMES = ("valve", "gearbox", "dmc")
ARCHS = ("64", "32")
LEVEL1, LEVEL2 = "zorv_box1", "zorv_box2"
CHANGES = 10
CHANGE_BOTS = 12
MEMORY_GROWTH_KB = 1024
# Wall seconds each server may take in all, several times what it needs on
# an idle machine; a server past them is given up as hung.
BUDGET = {"level-module": 120, "level-plugin": 120, "load-error": 120, "join": 300, "changes": 420,
          "movement": 300, "fight": 420}
# Check 7: the walkers of cfg/walk_ZORV_bot.cfg each cover this distance
# across the floor in this much game time on each level, and none stays
# pressed against a wall: over any PRESSED_SECONDS in which its moves asked
# to go at least PRESSED_ASKED units forward, it covers at least
# PRESSED_SHARE of that (a bot that pauses or turns on the spot asks for
# nothing; one pushing into a wall asks and stays, or slides along it).
# Staying is longer than finding the way out of a corner, which takes a
# bot a few turns and up to about 3 s.
# The states are read as often as the plug-in takes the diagnostic from its
# variable (once a game second), at most every SAMPLE_SECONDS.
WALKERS = ["Walker1", "Walker2", "Walker3", "Walker4"]
MOVEMENT_UNITS, MOVEMENT_SECONDS = 500.0, 60.0
PRESSED_SECONDS, PRESSED_ASKED, PRESSED_SHARE = 8.0, 300.0, 1.0 / 5.0
SAMPLE_SECONDS = 0.25
# Check 8: the fighters of cfg/fight_ZORV_bot.cfg on the first level,
# watched for FIGHT_SECONDS of game time from the moment all
# are in. A kill's weapon counts as held by its killer when one of the
# killer's states from HELD_BEFORE game seconds before the kill to
# HELD_AFTER after it holds that weapon: a rocket or a grenade outlives its
# shooter's life, and the record learns of a pickup up to a second late.
# Among the level's weapons, at least PICKED_SHARE are picked up by some
# fighter; at least FIGHT_SCORERS fighters score.
FIGHTERS = ["Fighter1", "Fighter2", "Fighter3", "Fighter4"]
FIGHT_SECONDS = 180.0
HELD_BEFORE, HELD_AFTER = 6.0, 2.0
# Kills with a weapon no state read around the kill shows its killer
# holding: at most this many in a fight. Most are by a killer that died
# between the states read around the kill (before the kill, too: a rocket
# outlives its shooter), so that what it held then is not known; a pickup
# and a kill both between two reads of a state are the other kind.
UNSEEN_KILLS = 2
PICKED_SHARE = 0.5
FIGHT_SCORERS = 2
# The modules' own scoring: a death by oneself costs a frag; one by the
# world costs the victim a frag in dmc, and in valve and gearbox takes it
# off the world.
WORLD_DEATH_COSTS_FRAG = {"valve": False, "gearbox": False, "dmc": True}
# Check 9: the project's sample chat and logo files, as the simulator
# installs them, and a decal file with one decal of the game and one logo
# of its own beside the logo file's names (the plug-in takes a decal file's
# lumps named "{__..." or "__..." as logos). The module's pickup messages
# show a weapon and an item of the level taken (how many of the weapons the
# fighters hold is check 8's floor); at least CHAT_LINES lines are said and
# LOGOS_SPRAYED logos sprayed in each fight.
SAMPLES = os.path.join(ROOT, "tools", "zorv-sim", "samples")
DECAL_LUMPS = ["{blood1", "{__lambda"]
CHAT_LINES, LOGOS_SPRAYED = 1, 1
GDB_WATCH = os.path.join(HERE, "decal_watch.py")


# -- expected values ---------------------------------------------------------

def read_table(name):
    """A data file of this folder: per line a key and name=value pairs;
    '#' starts a comment."""
    table = {}
    with open(os.path.join(HERE, name)) as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if line:
                table[line[0]] = dict(p.split("=", 1) for p in line[1:])
    return table


def read_lines(name):
    with open(os.path.join(HERE, name)) as f:
        return [ln.rstrip("\n") for ln in f if ln.strip() and not ln.startswith("#")]


def read_kill_weapons():
    """kill_weapons.txt: per module, its weapons by class, each with its id
    and the names the module's death notices give its kills."""
    table = {}
    with open(os.path.join(HERE, "kill_weapons.txt")) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                game, cls, wid, names = [p.strip() for p in line.split("|")]
                table.setdefault(game, {})[cls] = {"id": int(wid), "names": [n.strip() for n in names.split(",")]}
    return table


NEW_PLAYER = read_table("new_player.txt")
KILL_WEAPONS = read_kill_weapons()
BOT_MODEL = {g: NEW_PLAYER[g]["model"] for g in GAMES}
# Console lines that are not warnings about the plug-in: the test folders
# hold no models, sounds or sprites, and the levels have no lightmaps.
BENIGN = [re.compile(p) for p in read_lines("benign_lines.txt")]


def command_file(name, game):
    """A command script of cfg/, with @MODEL@ made the module's bot model."""
    with open(os.path.join(HERE, "cfg", name)) as f:
        return f.read().replace("@MODEL@", BOT_MODEL[game])


# -- results -------------------------------------------------------------------

class Results:
    """Checks of one module and architecture, by the issue's numbers."""

    def __init__(self, game, arch):
        self.game, self.arch = game, arch
        self.items = []   # (number, text, ok, detail lines)
        self.lock = threading.Lock()

    def add(self, number, text, ok, detail=None):
        with self.lock:
            self.items.append((number, text, bool(ok), list(detail or [])))
        return ok

    def failed(self):
        return [i for i in self.items if not i[2]]


def context_of(server, index, before=20, after=8):
    return ["    | " + ln for ln in server.context(index, before, after)]


def tail_of(server, count=30):
    return ["    | " + ln for ln in server.tail(count)]


# -- pieces shared by the scenarios -------------------------------------------

def warning_lines(server):
    """The engine's warnings and errors, numbers left out, without the
    expected ones."""
    out = set()
    for line in server.find(r"^(Warning|Error):|Host_Error|Sys_Error|overflow"):
        if any(b.search(line) for b in BENIGN):
            continue
        out.add(re.sub(r"0x[0-9a-fA-F]+|-?\d+(\.\d+)?", "#", line))
    return out


def no_spawn_lines(server):
    return set(server.find(r"No spawn function for"))


def fatal_lines(server):
    return server.find(r"Host_Error|Sys_Error|Program received signal|Program terminated with signal")


def spawn_points(entities):
    return [e[2] for e in entities if e[1] == "info_player_deathmatch"]


def at_spawn_point(origin, points):
    """A player stands at a spawn point: same place across, up to 40 units
    above it (the engine drops it onto the floor below)."""
    for p in points:
        if abs(origin[0] - p[0]) <= 1 and abs(origin[1] - p[1]) <= 1 and -40 <= origin[2] - p[2] <= 40:
            return True
    return False


def bots_in_status(rows):
    return {r["name"]: r for r in rows if r["state"] == "Bot"}


def wait_bots(server, names, game_seconds, what):
    """Polls the diagnostic until every named bot is in use; answers the state."""
    deadline = time.monotonic() + server.wall(game_seconds)
    while True:
        st = server.state()
        if all(n in st["bots"] for n in names):
            return st
        if time.monotonic() > deadline:
            missing = sorted(set(names) - set(st["bots"]))
            raise ServerError("%s: %s not in the game after %.0f game seconds" % (what, ", ".join(missing), game_seconds))
        time.sleep(0.3)


def wait_count(server, count, game_seconds, what):
    deadline = time.monotonic() + server.wall(game_seconds)
    while True:
        st = server.state()
        if st["count"] >= count:
            return st
        if time.monotonic() > deadline:
            raise ServerError("%s: %d bots of %d after %.0f game seconds" % (what, st["count"], count, game_seconds))
        time.sleep(0.3)


def check_new_player(res, server, bot, where):
    """Check 5: what the record holds against what the module gives a player
    that has just spawned."""
    exp = NEW_PLAYER[server.game]
    wrong = []
    if bot["health"] != int(exp["health"]):
        wrong.append("health %d (the module gives %s)" % (bot["health"], exp["health"]))
    if bot["armour"] != int(exp["armour"]):
        wrong.append("armour %d (the module gives %s)" % (bot["armour"], exp["armour"]))
    owns = 0
    for bit in exp["owns"].split(","):
        owns |= 1 << int(bit)
    if bot["weapons"] & owns != owns:
        wrong.append("weapon bits 0x%08x lack 0x%08x" % (bot["weapons"], owns & ~bot["weapons"]))
    for key in ("weapon", "clip", "ammo1"):
        if key in exp and bot[key] != int(exp[key]):
            wrong.append("%s %d (the module gives %s)" % (key, bot[key], exp[key]))
    res.add(5, "%s: %s's record holds what the module gives a new player" % (where, bot["name"]), not wrong,
            ["    " + w for w in wrong] + ["    | " + line_of(server, bot)])


def line_of(server, bot):
    return ("botstate %(slot)d \"%(name)s\" health %(health)d armour %(armour)d weapons 0x%(weapons)08x "
            "weapon %(weapon)d clip %(clip)d ammo %(ammo1)d/%(ammo2)d origin %(origin)s spawned %(spawned)s "
            "onground %(onground)s fakeclient %(fakeclient)s skill %(skill)d frames %(frames)d moves %(moves)d "
            "speed %(speed)d paused %(paused)s" % bot)


def check_moves(res, server, st, where):
    """Check 6: one player move (or two, when the engine halves a long one)
    per server frame since each bot was created."""
    wrong = []
    for bot in st["bots"].values():
        if bot["frames"] < 10 or not bot["frames"] <= bot["moves"] <= 2 * bot["frames"] + 2:
            wrong.append("    %s: %d moves in %d frames" % (bot["name"], bot["moves"], bot["frames"]))
    res.add(6, "%s: every bot got a player move each frame (%d bots)" % (where, len(st["bots"])),
            not wrong and st["bots"], wrong or (["    no bots"] if not st["bots"] else []))


def check_standing(res, server, before, after, points, names, where):
    """Check 2: the module put the bot at a spawn point; it is alive, and on
    the floor (on the ground at one of the two looks at least: the think
    step may jump) and never lower than the lowest spawn point's floor."""
    floor = min(p[2] for p in points) - 40 if points else 0
    for name in names:
        a, b = before["bots"].get(name), after["bots"].get(name)
        if not a or not b:
            res.add(2, "%s: %s is in the game" % (where, name), False)
            continue
        wrong = []
        if b["health"] <= 0:
            wrong.append("dead (health %d)" % b["health"])
        if not at_spawn_point(a["spawned"], points):
            wrong.append("spawned at %s, no spawn point there (spawn points: %s)" % (a["spawned"], points))
        if not a["onground"] and not b["onground"]:
            wrong.append("on the ground at neither look")
        if min(a["origin"][2], b["origin"][2]) < floor:
            wrong.append("below the floor: height %d, then %d" % (a["origin"][2], b["origin"][2]))
        res.add(2, "%s: %s is a live player at a spawn point, standing on the floor" % (where, name), not wrong,
                ["    " + w for w in wrong] + ["    | " + line_of(server, b)])


def check_fake_flag(res, server, where):
    """Check 4's cause: the engine drops only fake clients at a level change,
    which comes between two frames, and tells them by FL_FAKECLIENT in the
    entity's flags, which the module's respawn rewrites. The diagnostic
    counts the frames that began with a bot lacking the flag."""
    st = server.state()
    res.add(4, "%s: no frame began with a bot lacking FL_FAKECLIENT (%d did, in %d frames)"
            % (where, st["unflagged"], st["frame"]), st["unflagged"] == 0)


def finish(res, server, where, number=1):
    """quit ends the server with status 0; no crash, hang or fatal error."""
    status = server.quit()
    fatal = fatal_lines(server)
    if server.crashed():
        res.add(number, "%s: the engine did not crash" % where, False,
                ["    backtrace of every thread:"] + ["    | " + ln for ln in server.backtrace()])
    res.add(number, "%s: quit ends the server with exit status 0" % where, status == 0,
            ["    exit status %s%s" % (status, " (it hung)" if status is None else "")] + tail_of(server)
            if status != 0 else [])
    res.add(number, "%s: no Host_Error or Sys_Error" % where, not fatal, ["    | " + ln for ln in fatal])


def run_guarded(res, server, where, body):
    """Runs a scenario; a server that stops answering fails the check at
    hand, and the server is stopped whatever happens."""
    try:
        body()
    except ServerError as e:
        lines = tail_of(server, 40)
        if server.crashed():
            lines += ["    backtrace of every thread:"] + ["    | " + ln for ln in server.backtrace()]
        res.add(getattr(e, "check", 1), "%s: %s" % (where, e), False, lines)
    except Exception as e:  # a fault of this script is a failure too
        res.add(1, "%s: the check itself failed: %r" % (where, e), False,
                ["    " + ln for ln in traceback.format_exc().splitlines()])
    finally:
        server.stop()


class Case:
    """One module on one architecture: its folders and the servers it runs."""

    def __init__(self, opts, game, arch):
        self.opts, self.game, self.arch = opts, game, arch
        self.name = "%s-%s" % (game, "x86_64" if arch == "64" else "i386")
        self.res = Results(game, arch)
        self.folder = os.path.join(opts.work, self.name)
        self.level_runs = {}
        self.level_done = threading.Event()
        self.level_pending = 2
        self.level_lock = threading.Lock()
        self.warnings = {}

    def start(self, scenario, plugin, files=None, level=LEVEL1, **more):
        folder = os.path.join(self.folder, scenario)
        enginelib.lay_out(folder, self.opts.engine, self.game, self.arch,
                          self.opts.plugin[self.arch] if plugin else None, files)
        return Server(folder, self.game, self.arch, level, self.opts.timescale, self.opts.gdb,
                      os.path.join(self.folder, scenario + ".log"), BUDGET[scenario], **more)

    # -- check 1: the level script, with the module alone and with the plug-in

    def level_script(self, plugin):
        tag = "with the plug-in" if plugin else "module alone"
        server = self.start("level-plugin" if plugin else "level-module", plugin)
        run = {"tag": tag}

        def body():
            i, m = server.wait_for(r"^Dll loaded for game \"?([^\"]*)", server.wall(5), what="the game library")
            run["title"] = m.group(1)
            server.wait_for(r"^level loaded at", server.wall(5), what="the first level")
            run["entities1"] = server.entities()
            start = server.mark()
            server.send("changelevel %s" % LEVEL2)
            server.wait_for(r"^level loaded at", server.wall(10), start, "the second level")
            run["entities2"] = server.entities()
            if plugin:
                # Frames run: the game clock and the frame count move on.
                a = server.state()
                time.sleep(0.5)
                b = server.state()
                run["clock"] = (a["time"], b["time"], a["frame"], b["frame"])
            finish(self.res, server, "level script (%s)" % tag)
            run["warnings"] = warning_lines(server)
            run["nospawn"] = no_spawn_lines(server)
            run["load_errors"] = server.find(r"Can't load MOD dll|MOD dll not found|Can't get MOD's")
            run["debug_log"] = os.path.exists(os.path.join(server.folder, "ZORV_bot.txt")) or \
                os.path.exists(os.path.join(server.folder, self.game, "ZORV_bot.txt"))

        run_guarded(self.res, server, "level script (%s)" % tag, body)
        with self.level_lock:
            self.level_runs[plugin] = run
            self.level_pending -= 1
            if self.level_pending == 0:
                self.compare_levels()
                self.level_done.set()

    def compare_levels(self):
        res = self.res
        alone, plug = self.level_runs.get(False, {}), self.level_runs.get(True, {})
        if "entities2" not in alone or "entities2" not in plug:
            res.add(1, "level comparison: both level scripts ran to the end", False)
            return
        res.add(1, "the plug-in loads the module: the engine names the game %r (module alone: %r)"
                % (plug.get("title"), alone.get("title")),
                plug.get("title") == alone.get("title") and not plug["load_errors"],
                ["    | " + ln for ln in plug["load_errors"]])
        t0, t1, f0, f1 = plug["clock"]
        res.add(1, "frames run: between two diagnostics the game clock went from %.2f to %.2f in %d frames"
                % (t0, t1, f1 - f0), t1 > t0 and f1 > f0)
        for key, level in (("entities1", LEVEL1), ("entities2", LEVEL2)):
            a = sorted((e[1], e[2]) for e in alone[key] if e[1] != "player")
            b = sorted((e[1], e[2]) for e in plug[key] if e[1] != "player")
            missing = sorted(set(a) - set(b))
            extra = sorted(set(b) - set(a))
            detail = ["    missing with the plug-in: %s at %s" % e for e in missing] + \
                     ["    only with the plug-in: %s at %s" % e for e in extra]
            res.add(1, "%s spawns the same %d entities with the plug-in as with the module alone" % (level, len(a)),
                    a == b, detail)
        new_nospawn = sorted(plug["nospawn"] - alone["nospawn"])
        res.add(1, "no \"No spawn function\" line that the module alone does not show", not new_nospawn,
                ["    | " + ln for ln in new_nospawn])
        self.warnings = alone.get("warnings", set())
        new_warn = sorted(plug["warnings"] - self.warnings)
        res.add(1, "level script: no engine warning that the module alone does not show", not new_warn,
                ["    | " + ln for ln in new_warn])
        res.add(1, "no debug log is written while the log is off", not plug["debug_log"],
                ["    ZORV_bot.txt exists in the server folder"] if plug["debug_log"] else [])

    def check_exports(self):
        """Every entity class the module exports is exported by the plug-in,
        so that the engine finds a spawn function for each."""
        def exported(path):
            out = subprocess.run(["nm", "-D", "--defined-only", path], capture_output=True, text=True)
            if out.returncode != 0:
                return None
            names = set()
            for line in out.stdout.splitlines():
                parts = line.split()
                if len(parts) == 3 and parts[1] in ("T", "W") and re.fullmatch(r"[a-z][a-z0-9_]*", parts[2]):
                    names.add(parts[2])
            return names
        if not shutil.which("nm"):
            self.res.add(1, "entity classes: nm is missing, the export comparison cannot run", False)
            return
        module = exported(os.path.join(self.opts.engine, "modules", self.game, enginelib.module_file(self.game, self.arch)))
        plugin = exported(self.opts.plugin[self.arch])
        if module is None or plugin is None:
            self.res.add(1, "entity classes: the export tables could not be read", False)
            return
        # The C library's and the runtime's own lower-case exports are no classes.
        module = {n for n in module if "_" in n and not n.startswith("_")}
        missing = sorted(module - plugin)
        self.res.add(1, "every one of the module's %d exported entity classes has a forwarder" % len(module),
                     not missing, ["    no forwarder: " + ", ".join(missing)] if missing else [])

    def check_run_warnings(self, server, where):
        self.level_done.wait()
        new_warn = sorted(warning_lines(server) - self.warnings)
        self.res.add(1, "%s: no engine warning that the module alone does not show" % where, not new_warn,
                     ["    | " + ln for ln in new_warn])

    def load_error_script(self):
        """A module library of the other architecture where the plug-in looks
        first: each attempt is logged with its own loader error, the engine
        refuses the game library, and the server still quits cleanly."""
        res = self.res
        other = "32" if self.arch == "64" else "64"
        folder = os.path.join(self.folder, "load-error")
        enginelib.lay_out(folder, self.opts.engine, self.game, self.arch, self.opts.plugin[self.arch])
        dlls = os.path.join(folder, self.game, "dlls")
        os.remove(os.path.join(dlls, enginelib.module_file(self.game, self.arch)))
        shutil.copy2(os.path.join(self.opts.engine, "modules", self.game, enginelib.module_file(self.game, other)),
                     os.path.join(dlls, enginelib.MODULE_LIBRARY[self.game] + ".so"))
        server = Server(folder, self.game, self.arch, LEVEL1, self.opts.timescale, self.opts.gdb,
                        os.path.join(self.folder, "load-error.log"), BUDGET["load-error"])
        where = "module library of the wrong architecture"

        def body():
            server.wait_for(r"can't initialize|couldn't get entity API", server.wall(5), what="the engine's refusal")
            lines = server.find(r"Can't load MOD dll")
            base = "%s/dlls/%s" % (self.game, enginelib.MODULE_LIBRARY[self.game])
            first = [ln for ln in lines if base + ".so (" in ln]
            second = [ln for ln in lines if base + ("_amd64" if self.arch == "64" else "_i386") + ".so (" in ln]
            res.add(1, "%s: each library name tried is logged with its own loader error" % where,
                    first and second and "ELF" in first[0] and "No such file" in second[0],
                    ["    | " + ln for ln in lines] or ["    no \"Can't load MOD dll\" line"])
            finish(res, server, where)

        run_guarded(res, server, where, body)

    # -- checks 2, 3, 4 (first part), 5, 6 ----------------------------------

    def join_script(self):
        """Bots join in every way, fill the server, are kicked and replaced,
        and a level with its own file follows. The players are held still
        (sv_maxspeed 0 from each level's start on) and hold their fire
        (botdontshoot in the file), so that each bot stays where the module
        put it and keeps what the module gave it."""
        game, res = self.game, self.res
        model = BOT_MODEL[game]
        files = {"ZORV_bot.cfg": command_file("join_ZORV_bot.cfg", game),
                 "maps/%s_ZORV_bot.cfg" % LEVEL2: command_file("level2_ZORV_bot.cfg", game)}
        server = self.start("join", True, files)
        where = "join script"

        def body():
            server.wait_for(r"^level loaded at", server.wall(5), what="the first level")
            server.hold_still()
            points1 = spawn_points(server.entities())
            # ZORV_bot.cfg: two bots with a pause line between them.
            st = wait_bots(server, ["CfgAlpha", "CfgBravo"], 40, "ZORV_bot.cfg")
            gap = st["bots"]["CfgBravo"]["created"] - st["bots"]["CfgAlpha"]["created"]
            res.add(2, "ZORV_bot.cfg: the pause line holds the next bot back (%.1f s between the two, at least 8)"
                    % gap, gap >= 7.9)
            # The server variable.
            server.var("addbot %s VarCharlie 5" % model)
            wait_bots(server, ["VarCharlie"], 5, "the ZORV_bot variable")
            before = server.wait_game(server.state()["time"] + 1)
            after = server.wait_game(before["time"] + 1.5)
            names = {"CfgAlpha": 2, "CfgBravo": 3, "VarCharlie": 5}
            rows = bots_in_status(server.status())
            for name, skill in names.items():
                row = rows.get(name)
                res.add(2, "%s shows in status as a bot" % name, row is not None,
                        ["    status names: %s" % sorted(rows)] if row is None else [])
                if row is None:
                    continue
                info = server.clientinfo(row["slot"])
                bot = after["bots"].get(name, {})
                res.add(2, "%s has the model %s and the skill %d it was added with" % (name, model, skill),
                        info.get("model") == model and bot.get("skill") == skill,
                        ["    engine's model key %r, record's skill %r" % (info.get("model"), bot.get("skill"))])
            check_standing(res, server, before, after, points1, names, LEVEL1)
            joins = len(server.find(r"Firing: \(game_playerjoin\)"))
            res.add(2, "the module greeted each bot as a joining player (%d greetings, %d bots)" % (joins, len(names)),
                    joins == len(names))
            for name in names:
                if name in after["bots"]:
                    check_new_player(res, server, after["bots"][name], LEVEL1)
            check_moves(res, server, after, LEVEL1)

            # Check 3: max_bots fills the server, a kicked bot is replaced.
            # One player per spawn point: bots held still on more players
            # than points telefrag each other, and a replacement killed so
            # would show a score of its own.
            fill = len(points1)
            start = server.mark()
            server.var("max_bots %d" % fill)
            server.wait_for(r"max_bots set to %d" % fill, server.wall(2), start, "the max_bots reply")
            full = wait_count(server, fill, 150, "max_bots %d" % fill)
            settle = server.wait_game(full["time"] + 12)
            res.add(3, "max_bots %d fills the server to %d players and no further (%d)" % (fill, fill, settle["count"]),
                    settle["count"] == fill and len(bots_in_status(server.status())) == fill)
            deaths = len(server.find(r"Firing: \(game_playerdie\)"))
            rows = bots_in_status(server.status())
            victim = min(rows.values(), key=lambda r: (r["score"], r["slot"]))
            old_names = set(settle["bots"])
            kick_state = server.state()
            start = server.mark()
            server.send('kick "%s"' % victim["name"])
            deadline = time.monotonic() + server.wall(20)
            while True:
                time.sleep(0.3)
                st = server.state()
                fresh = [b for b in st["bots"].values() if b["created"] > kick_state["time"]]
                if fresh or time.monotonic() > deadline:
                    break
            if not fresh:
                raise ServerError("no bot replaced the kicked %s within 20 game seconds" % victim["name"])
            newbot = fresh[0]
            server.wait_game(newbot["created"] + 2)
            joined = len(server.find(r"Firing: \(game_playerjoin\)", start))
            rows = bots_in_status(server.status())
            row = rows.get(newbot["name"])
            res.add(3, "a kicked bot (%s, score %d, %d deaths so far on the server) is replaced by %s"
                    % (victim["name"], victim["score"], deaths, newbot["name"]), row is not None)
            res.add(3, "the module greets the replacement as a joining player", joined >= 1,
                    ["    no game_playerjoin after the kick"] + context_of(server, server.mark() - 1, 30, 0)
                    if joined < 1 else [])
            res.add(3, "the replacement starts with no score (status score %s)" % (row["score"] if row else "?"),
                    row is not None and row["score"] == 0)
            del old_names
            # A full server refuses a bot, on the server console too.
            start = server.mark()
            for i in range(enginelib.MAX_PLAYERS - fill + 1):
                server.var("addbot %s Extra%d 3" % (model, i + 1))
            refused = server.find(r"Max\. Players reached\.  Can't create ZORV bot!", start)
            res.add(3, "the full server (%d players) refuses one more bot on the server console"
                    % enginelib.MAX_PLAYERS, refused, [] if refused else tail_of(server, 20))

            # Check 4, first part: the second level and its own file. No
            # more bots by count there: max_bots 0 keeps the level's file
            # the only source of bots.
            server.var("max_bots 0")
            start = server.mark()
            server.send("changelevel %s" % LEVEL2)
            server.wait_for(r"^level loaded at", server.wall(10), start, "the second level")
            server.hold_still()
            points2 = spawn_points(server.entities())
            found = server.find(r"Executing .*maps/%s_ZORV_bot\.cfg" % LEVEL2, start)
            res.add(4, "changelevel %s reads maps/%s_ZORV_bot.cfg" % (LEVEL2, LEVEL2), bool(found))
            st = wait_bots(server, ["MapDelta", "MapEcho"], 40, "maps/%s_ZORV_bot.cfg" % LEVEL2)
            before = server.wait_game(st["time"] + 1)
            after = server.wait_game(before["time"] + 1.5)
            stray = sorted(set(after["bots"]) - {"MapDelta", "MapEcho"})
            res.add(4, "on %s the level's file decides the bots: MapDelta and MapEcho, no other" % LEVEL2,
                    not stray, ["    also: %s" % stray] if stray else [])
            rows = bots_in_status(server.status())
            for name in ("MapDelta", "MapEcho"):
                res.add(2, "%s (per-level file) shows in status as a bot" % name, name in rows)
            check_standing(res, server, before, after, points2, ["MapDelta", "MapEcho"], LEVEL2)
            for name in ("MapDelta", "MapEcho"):
                if name in after["bots"]:
                    check_new_player(res, server, after["bots"][name], LEVEL2)
            check_moves(res, server, after, LEVEL2)
            check_fake_flag(res, server, where)
            finish(res, server, where)
            self.check_run_warnings(server, where)

        run_guarded(res, server, where, body)

    # -- check 4: ten level changes with twelve bots ------------------------

    def change_script(self):
        """Ten level changes with twelve bots. The players are held still and
        hold their fire, so that the bots crowd the spawn points and die
        there, telefragged by each other as they respawn."""
        res = self.res
        files = {"ZORV_bot.cfg": command_file("twelve_ZORV_bot.cfg", self.game)}
        server = self.start("changes", True, files, LEVEL2)
        where = "ten level changes"
        names = ["Bot%02d" % i for i in range(1, CHANGE_BOTS + 1)]

        def body():
            server.wait_for(r"^level loaded at", server.wall(5), what="the first level")
            server.hold_still()
            st = wait_bots(server, names, 60, "ZORV_bot.cfg with twelve bots")
            server.wait_game(st["time"] + 10)
            rss = []
            dead_seen = 0
            for n in range(1, CHANGES + 1):
                level = LEVEL1 if n % 2 else LEVEL2
                before = server.state()
                dead_seen += sum(1 for b in before["bots"].values() if b["health"] <= 0)
                # The change is typed the moment a bot dies as another
                # respawns onto its spawn point: the module's respawn has
                # just rewritten the new player's flags, and the engine
                # drops only the clients whose flags say fake client. The
                # server runs at normal speed meanwhile, so that the command
                # meets the frame as it would on a normal server.
                server.set_speed(1)
                start = server.mark()
                try:
                    server.wait_for(r"Firing: \(game_playerdie\)", 10, start, "a death")
                except ServerError:
                    pass
                start = server.mark()
                server.send("changelevel %s" % level)
                server.wait_for(r"^level loaded at", server.wall(10), start, "level %s (change %d)" % (level, n))
                server.hold_still()
                server.set_speed(server.timescale)
                try:
                    st = wait_bots(server, names, 5 + 2 * CHANGE_BOTS + 15, "change %d to %s" % (n, level))
                except ServerError as e:
                    st = server.state()
                    rows = server.status()
                    res.add(4, "change %d to %s: every bot is back" % (n, level), False,
                            ["    %s" % e, "    bots in use: %s" % sorted(st["bots"]),
                             "    status: %s" % ["%s %s" % (r["name"], r["state"]) for r in rows]])
                    return
                st = server.wait_game(st["time"] + 3)
                rows = server.status()
                stray = [r for r in rows if r["state"] != "Bot" or r["name"] not in names]
                res.add(4, "change %d to %s: all %d bots are back, no stray client" % (n, level, len(names)),
                        not stray and len(rows) == len(names),
                        ["    status: %s" % ["%s %s" % (r["name"], r["state"]) for r in rows]] if stray else [])
                rss.append(server.rss_kb())
            dead_seen += len(server.find(r"Firing: \(game_playerdie\)"))
            res.add(4, "bots died between the changes (%d deaths seen), as fewer spawn points than bots make them"
                    % dead_seen, dead_seen > 0)
            growth = rss[-1] - rss[1]
            res.add(4, "resident memory from the second change to the last grows by %d kB (less than %d kB); "
                    "after each change: %s kB" % (growth, MEMORY_GROWTH_KB, " ".join(map(str, rss))),
                    growth < MEMORY_GROWTH_KB)
            st = server.state()
            check_moves(res, server, st, "after ten changes")
            check_fake_flag(res, server, where)
            finish(res, server, where)
            self.check_run_warnings(server, where)

        run_guarded(res, server, where, body)

    # -- check 7: bots walk ------------------------------------------------

    def movement_script(self):
        """Four bots on each level in turn, free to walk: nothing holds them
        still, so the module's own sv_maxspeed rules, and no waypoint file
        is laid out, so they wander and turn at walls. They hold their fire
        (botdontshoot in the file): a fighting bot runs at its enemy. Each is watched for
        60 s of game time on each level."""
        res = self.res
        files = {"ZORV_bot.cfg": command_file("walk_ZORV_bot.cfg", self.game)}
        server = self.start("movement", True, files)
        where = "walking"

        def body():
            server.wait_for(r"^level loaded at", server.wall(5), what="the first level")
            for n, level in enumerate((LEVEL1, LEVEL2)):
                if n:
                    start = server.mark()
                    server.send("changelevel %s" % level)
                    server.wait_for(r"^level loaded at", server.wall(10), start, "the level %s" % level)
                st = wait_bots(server, WALKERS, 5 + 2 * len(WALKERS) + 15, "the walkers on %s" % level)
                samples = sample_walkers(server, st["time"] + 1, MOVEMENT_SECONDS)
                for name in WALKERS:
                    judge_walk(res, level, name, samples[name])
            wpt = [os.path.relpath(os.path.join(d, f), server.folder)
                   for d, _, names in os.walk(server.folder) for f in names if f.endswith(".ZORV_wpt")]
            res.add(7, "the bots walked without a waypoint file", not wpt, ["    found: %s" % wpt] if wpt else [])
            check_fake_flag(res, server, where)
            finish(res, server, where)
            self.check_run_warnings(server, where)

        run_guarded(res, server, where, body)

    # -- checks 8 and 9: bots fight, pick up, talk and spray ---------------

    def fight_script(self):
        """Four bots on the first level, free to walk and to fight, with the
        module's log echoed on the console (its death notices among it) and
        written to no file, the chat and logo files installed, the engine
        tracing the game's user messages and, under gdb, the messages
        after a logo's decal lookup. Their states are read from the start
        on, so that every kill has its killer's weapons before and after
        it."""
        res = self.res
        files, logos = play_files()
        files["ZORV_bot.cfg"] = command_file("fight_ZORV_bot.cfg", self.game)
        server = self.start("fight", True, files, extra=["+sv_trace_messages", "1"],
                            gdb_script=GDB_WATCH if self.opts.gdb else None,
                            env={"ENGINE_TEST_LOGOS": "/".join(logos)})
        where = "fight"

        def body():
            server.wait_for(r"^level loaded at", server.wall(5), what="the first level")
            start = server.mark()
            for command in ("mp_logfile 0", "mp_logecho 1", "log on"):
                server.send(command)
            server.wait_for(r"^Server logging data to console", server.wall(2), start, "the log on the console")
            classes = {e[1] for e in server.entities()}
            teamplay = server.cvar("mp_teamplay")
            samples = sample_fight(server, FIGHTERS, 5 + 2 * len(FIGHTERS) + 15, FIGHT_SECONDS)
            asked_at = server.mark()
            rows = bots_in_status(server.status())
            # The game runs on until the engine prints the table: the
            # notices count up to its head.
            status_at = server.find_at(r"^# score ping", asked_at)[0][0]
            level_weapons = sorted(c for c in KILL_WEAPONS[self.game] if c in classes)
            notices = read_death_notices(server, start, status_at)
            deaths = len([i for i, _ in server.find_at(r"Firing: \(game_playerdie\)", start) if i < status_at])
            judge_fight(res, self.game, samples, rows, notices, deaths, level_weapons, teamplay)
            judge_play(res, self.game, server, status_at, classes, logos, self.opts.gdb)
            check_fake_flag(res, server, where)
            finish(res, server, where)
            self.check_run_warnings(server, where)

        run_guarded(res, server, where, body)


def sample_walkers(server, start, seconds):
    """Reads the walkers' states from game time start on, about every
    SAMPLE_SECONDS, until seconds have passed; answers per walker its list
    of (game time, state)."""
    st = server.wait_game(start)
    first = st["time"]
    samples = {name: [] for name in WALKERS}
    while True:
        for name in WALKERS:
            if name in st["bots"]:
                samples[name].append((st["time"], st["bots"][name]))
        if st["time"] >= first + seconds:
            return samples
        time.sleep(SAMPLE_SECONDS / server.timescale)
        st = server.state()


def distance(a, b):
    return ((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2) ** 0.5


def same_life(a, b):
    return a["health"] > 0 and b["health"] > 0 and a["created"] == b["created"]


def walked(samples):
    """Distance across the floor: the horizontal moves between samples of
    one life of the bot added up (a respawn is no move)."""
    return sum(distance(a["origin"], b["origin"]) for (_, a), (_, b) in zip(samples, samples[1:]) if same_life(a, b))


def pressed_windows(samples):
    """Every span of at least PRESSED_SECONDS within one life whose moves
    asked for PRESSED_ASKED units or more: (share covered, first index,
    last index, covered, asked), the worst first."""
    out = []
    for i, (t, first) in enumerate(samples):
        covered = 0.0
        for j in range(i + 1, len(samples)):
            if not same_life(samples[j - 1][1], samples[j][1]):
                break
            covered += distance(samples[j - 1][1]["origin"], samples[j][1]["origin"])
            if samples[j][0] - t >= PRESSED_SECONDS:
                asked = samples[j][1]["asked"] - first["asked"]
                if asked >= PRESSED_ASKED:
                    out.append((covered / asked, i, j, covered, asked))
                break
    return sorted(out)


def judge_walk(res, level, name, samples):
    """Check 7 for one walker on one level."""
    if len(samples) < 2:
        res.add(7, "%s: %s walks (it was seen in %d samples)" % (level, name, len(samples)), False)
        return
    span = samples[-1][0] - samples[0][0]
    units = walked(samples)
    windows = pressed_windows(samples)
    worst = windows[0][0] if windows else 1.0
    detail = []
    if units < MOVEMENT_UNITS:
        detail.append("    %.0f units across the floor in %.1f s, fewer than %.0f" % (units, span, MOVEMENT_UNITS))
    if worst < PRESSED_SHARE:
        share, i, j, covered, asked = windows[0]
        detail.append("    pressed against something from game time %.1f to %.1f: covered %.0f units of the %.0f "
                      "its moves asked for (%.0f %%):" % (samples[i][0], samples[j][0], covered, asked, 100 * share))
        for t, b in samples[max(0, i - 1):j + 2]:
            detail.append("    | %7.2f origin %5d %5d %5d asked %6d speed %3d paused %d onground %d health %d" % (
                (t,) + b["origin"] + (b["asked"], b["speed"], b["paused"], b["onground"], b["health"])))
    if detail:
        gap = max(b[0] - a[0] for a, b in zip(samples, samples[1:]))
        detail.append("    %d samples, at most %.2f s apart" % (len(samples), gap))
    res.add(7, "%s: %s covers %.0f units in %.0f s (at least %.0f) and never stays pressed against a wall "
            "(least share of the asked way covered in %.0f s: %.0f %%, at least %.0f %%)"
            % (level, name, units, span, MOVEMENT_UNITS, PRESSED_SECONDS, 100 * worst, 100 * PRESSED_SHARE),
            not detail, detail)


# -- check 8: fighting ---------------------------------------------------------

def sample_fight(server, names, join_seconds, seconds):
    """Reads the bots' states, as often as the plug-in gives them, until
    every named bot is in and seconds of game time have passed since;
    answers the states (each with the console line it ended at)."""
    deadline = time.monotonic() + server.wall(join_seconds)
    samples = []
    since = None
    while True:
        st = server.state()
        samples.append(st)
        if since is None and all(n in st["bots"] for n in names):
            since = st["time"]
        if since is None and time.monotonic() > deadline:
            missing = sorted(set(names) - set(st["bots"]))
            raise ServerError("the fighters: %s not in the game after %.0f game seconds"
                              % (", ".join(missing), join_seconds))
        if since is not None and st["time"] >= since + seconds:
            return samples
        time.sleep(SAMPLE_SECONDS / server.timescale)


# A player as the open modules' log lines name one: "name<userid><authid><team>"
# (the team field holds the user id again while teamplay is off).
LOG_PLAYER = r'"(.+?)<(-?\d+)><([^>]*)><([^>]*)>"'
KILL_LINE = LOG_PLAYER + r' killed ' + LOG_PLAYER + r' with "([^"]*)"'
SUICIDE_LINE = LOG_PLAYER + r' committed suicide with "([^"]*)"( \(world\))?'


def read_death_notices(server, start, end):
    """The module's death notices from console line start to end: a list of
    dicts (line, killer, killer_team, victim, victim_team, weapon, world);
    killer None for a player killed by himself or by the world."""
    out = []
    for i, m in server.find_at(KILL_LINE, start):
        if i < end:
            out.append({"line": i, "killer": m.group(1), "killer_team": m.group(4), "victim": m.group(5),
                        "victim_team": m.group(8), "weapon": m.group(9), "world": False})
    for i, m in server.find_at(SUICIDE_LINE, start):
        if i < end:
            out.append({"line": i, "killer": None, "killer_team": None, "victim": m.group(1),
                        "victim_team": m.group(4), "weapon": m.group(5), "world": bool(m.group(6))})
    return sorted(out, key=lambda n: n["line"])


def weapon_bit(game, wid):
    """A weapon's bit in the weapons the record holds: dmc's ids are bits."""
    return wid if game == "dmc" else 1 << wid


def notice_bits(game):
    """Per death-notice name, the weapon bits of the weapons that give it."""
    out = {}
    for w in KILL_WEAPONS[game].values():
        for name in w["names"]:
            out[name] = out.get(name, 0) | weapon_bit(game, w["id"])
    return out


def held_around(samples, name, line):
    """The weapon bits a bot held in its states from HELD_BEFORE game
    seconds before console line line to HELD_AFTER after it."""
    before = [st for st in samples if st["line"] < line]
    after = [st for st in samples if st["line"] > line]
    lo = (before[-1]["time"] if before else 0.0) - HELD_BEFORE
    hi = (after[0]["time"] if after else float("inf")) + HELD_AFTER
    bits = 0
    for st in samples:
        if lo <= st["time"] <= hi and name in st["bots"]:
            bits |= st["bots"][name]["weapons"]
    return bits


def died_unseen(samples, notices, name, line):
    """True when the bot died between the last state read before console
    line line and the first one after it: what it held in that life is
    known from no state (a rocket it fired then may kill after its death)."""
    before = [st["line"] for st in samples if st["line"] < line]
    after = [st["line"] for st in samples if st["line"] > line]
    lo, hi = (before[-1] if before else -1), (after[0] if after else float("inf"))
    return any(n["victim"] == name and lo < n["line"] < hi for n in notices)


def count_by(items):
    out = {}
    for item in items:
        out[item] = out.get(item, 0) + 1
    return out


def show_counts(counts):
    return ", ".join("%s %d" % kv for kv in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0]))) or "none"


def judge_fight(res, game, samples, rows, notices, deaths, level_weapons, teamplay):
    """Check 8 from the states, the engine's status, the death notices and
    the count of deaths (the module's game_playerdie, fired at each)."""
    weapons = KILL_WEAPONS[game]
    by_notice = notice_bits(game)
    kills = [n for n in notices if n["killer"] is not None]
    own = [n for n in notices if n["killer"] is None]

    # The level's weapons picked up: bits the fighters held beyond what they spawn with.
    held = {name: 0 for name in FIGHTERS}
    for st in samples:
        for name in FIGHTERS:
            if name in st["bots"]:
                held[name] |= st["bots"][name]["weapons"]
    picked = {name: [c for c in level_weapons if held[name] & weapon_bit(game, weapons[c]["id"])]
              for name in FIGHTERS}
    picked_any = sorted({c for cs in picked.values() for c in cs})
    need = max(1, int(len(level_weapons) * PICKED_SHARE + 0.999))
    res.add(8, "the fighters picked up %d of the level's %d weapons (at least %d): %s"
            % (len(picked_any), len(level_weapons), need,
               "; ".join("%s %s" % (n, ", ".join(c[7:] for c in cs) or "none") for n, cs in sorted(picked.items()))),
            level_weapons and len(picked_any) >= need,
            ["    never picked up: %s" % ", ".join(sorted(set(level_weapons) - set(picked_any)))])

    # Kills between bots, in the engine's status and in the death notices.
    scores = {name: rows[name]["score"] if name in rows else None for name in FIGHTERS}
    kills_of = count_by(n["killer"] for n in kills)
    deaths_of = count_by(n["victim"] for n in notices)
    scorers = [name for name, score in scores.items() if score and score > 0]
    figures = "; ".join("%s frags %s kills %d deaths %d" % (name, scores[name], kills_of.get(name, 0),
                                                          deaths_of.get(name, 0)) for name in FIGHTERS)
    res.add(8, "the bots killed each other: %d kills, %d fighters score (at least %d); %s; kills by weapon: %s"
            % (len(kills), len(scorers), FIGHT_SCORERS, figures, show_counts(count_by(n["weapon"] for n in kills))),
            sum(s or 0 for s in scores.values()) > 0 and len(scorers) >= FIGHT_SCORERS and
            len(kills_of) >= FIGHT_SCORERS,
            ["    status: %s" % scores])
    # The module counts a frag per kill and takes one off for each death by
    # oneself, and in dmc by the world: the status and the notices agree.
    costly = [n for n in own if not n["world"] or WORLD_DEATH_COSTS_FRAG[game]]
    wrong = ["    %s: status frags %s, notices: %d kills, %d deaths that cost a frag"
             % (name, scores[name], kills_of.get(name, 0), sum(1 for n in costly if n["victim"] == name))
             for name in FIGHTERS
             if scores[name] != kills_of.get(name, 0) - sum(1 for n in costly if n["victim"] == name)]
    res.add(8, "each fighter's status frags are its kills less its deaths by itself%s in the death notices"
            % (" or the world" if WORLD_DEATH_COSTS_FRAG[game] else ""), not wrong, wrong)

    # Nobody is killed by a teammate: in team play no notice names two of
    # one team, and every death has its notice (in team play the module
    # logs none for a kill by a teammate). Without team play there are no
    # teams: the team field holds the user id, which the module asks the
    # engine for through the plug-in, and which the plug-in answers with 0
    # for every bot in gearbox.
    in_teams = teamplay not in ("", "0")
    mates = [n for n in kills if in_teams and n["killer"] != n["victim"] and n["killer_team"] == n["victim_team"]]
    res.add(8, "no bot was killed by a teammate (mp_teamplay %s; %d kills%s; %d deaths, %d death notices)"
            % (teamplay, len(kills), ", each killer's team field other than its victim's" if in_teams else "",
               deaths, len(notices)),
            not mates and deaths == len(notices),
            ["    %s (team %s) killed %s (team %s) with %s" % (n["killer"], n["killer_team"], n["victim"],
                                                              n["victim_team"], n["weapon"]) for n in mates] +
            (["    %d deaths without a death notice" % (deaths - len(notices))] if deaths != len(notices) else []))

    # Nobody is killed by nobody's shot: a death by the world names no weapon.
    world = [n for n in own if n["world"]]
    shot = [n for n in world if n["weapon"] in by_notice]
    res.add(8, "no bot was killed by the world with a weapon (deaths by the world: %s; by itself: %s)"
            % (show_counts(count_by(n["weapon"] for n in world)),
               show_counts(count_by(n["weapon"] for n in own if not n["world"]))), not shot,
            ["    %s died by the world with %s" % (n["victim"], n["weapon"]) for n in shot])

    # Every kill was made with a weapon its killer held. A killer that died
    # before the next state was read (a weapon picked up, a kill and a death
    # within a second) shows no state with what it held then: such a kill is
    # told apart, and only a few of them may be.
    unheld, unseen = [], []
    for n in kills:
        bits = by_notice.get(n["weapon"])
        have = held_around(samples, n["killer"], n["line"])
        if bits is not None and not have & bits and died_unseen(samples, notices, n["killer"], n["line"]):
            unseen.append("    %s killed %s with %s and died before its state was read"
                          % (n["killer"], n["victim"], n["weapon"]))
        elif bits is None or not have & bits:
            unheld.append("    %s killed %s with %s, holding weapons 0x%08x around then%s"
                          % (n["killer"], n["victim"], n["weapon"], have,
                             " (no weapon of the module gives that name)" if bits is None else ""))
    res.add(8, "every kill was made with a weapon its killer held (%d kills; %d by a killer that died before its "
            "state was read and %d with a weapon no state showed held, at most %d together)"
            % (len(kills), len(unseen), len(unheld), UNSEEN_KILLS),
            len(unheld) + len(unseen) <= UNSEEN_KILLS, unheld + unseen)


# -- check 9: pickups, chat and logos ----------------------------------------

def decal_file(names):
    """A decal file (WAD3) whose directory holds these lump names; the
    engine and the plug-in read only the names."""
    header = 12
    out = b"WAD3" + struct.pack("<ii", len(names), header)
    for name in names:
        # position, disk size, size (no data); type (a mip texture), compression, padding
        out += struct.pack("<iiiBBh", header, 0, 0, 0x43, 0, 0) + name.encode()[:15].ljust(16, b"\0")
    return out


def play_files():
    """The sample chat and logo files and a decal file, by their place in
    the game folder, and the names the plug-in may take as logos."""
    with open(os.path.join(SAMPLES, "ZORV_bot_chat.txt")) as f:
        chat = f.read()
    with open(os.path.join(SAMPLES, "ZORV_bot_logo.cfg")) as f:
        logo = f.read()
    named = [ln[:15] for ln in logo.splitlines() if ln]
    files = {"ZORV_bot_chat.txt": chat, "ZORV_bot_logo.cfg": logo, "decals.wad": decal_file(DECAL_LUMPS + named)}
    logos = [n for n in DECAL_LUMPS if n.startswith(("{__", "__"))] + named
    return files, logos


def chat_entries():
    """The sample chat file's entries by section (chat, taunt, whine)."""
    out, section = {}, None
    with open(os.path.join(SAMPLES, "ZORV_bot_chat.txt")) as f:
        for line in f:
            line = line.rstrip("\n")
            m = re.fullmatch(r"\[bot_(chat|taunt|whine)\]", line)
            if m:
                section = m.group(1)
            elif section and line:
                out.setdefault(section, []).append(line[1:] if line.startswith("!") else line)
    return out


TRACE_BEGIN = re.compile(r"^pfnMessageBegin\( (-?\d+), (\S+) \)$")
TRACE_WRITE = re.compile(r"^\tpfnWrite(\w+)\( (.*)$")


def traced_messages(server, end):
    """The game's user messages as the engine traced them (sv_trace_messages)
    up to console line end: dicts line, dest, name, args (the values as
    printed, strings without their trailing newline)."""
    lines = server.context(end, end, 0)
    out, cur, i = [], None, 0
    while i < len(lines):
        line = lines[i]
        m = TRACE_BEGIN.match(line)
        w = TRACE_WRITE.match(line) if cur is not None else None
        if m:
            cur = {"line": i, "dest": int(m.group(1)), "name": m.group(2), "args": []}
        elif w:
            value = w.group(2)
            # A string that ends in a newline closes on the next line.
            while not value.endswith(" )") and i + 1 < len(lines) and not TRACE_BEGIN.match(lines[i + 1]):
                i += 1
                value += "\n" + lines[i]
            value = value[:-2] if value.endswith(" )") else value
            cur["args"].append(value.rstrip("\n").lstrip("\x02") if w.group(1) == "String" else value)
        elif line == "pfnMessageEnd()" and cur is not None:
            out.append(cur)
            cur = None
        i += 1
    return out


GDB_LINE = re.compile(r"^engine-test-gdb: (.*)$")


def logo_messages(server, end, logos):
    """The engine's answers to lookups of the logos' decals and the messages
    it was handed until the function that asked returned, from the gdb
    watch: dicts name, index, line, writes (list of (kind, value), the
    messages' begins, writes and ends in their order), complaint (the
    engine's error line right after a message's end, if any)."""
    wanted = {n.lower() for n in logos}
    out, cur = [], None
    for i, m in server.find_at(GDB_LINE.pattern):
        if i >= end:
            break
        text = m.group(1)
        d = re.fullmatch(r'decal "(.*)" index (-?\d+|\?)', text)
        if d:
            cur = None
            if d.group(1).lower() in wanted:
                cur = {"name": d.group(1), "index": d.group(2), "line": i, "writes": [], "complaint": None}
                out.append(cur)
        elif cur is not None:
            kind, _, value = text.partition(" ")
            if kind == "return":
                cur = None
                continue
            cur["writes"].append((kind, value))
            if kind == "end":
                bad = message_complaints(server, i + 4, i + 1)
                cur["complaint"] = cur["complaint"] or (bad[0] if bad else None)
    return out


def is_logo_decal(record):
    """The message after a logo's lookup is a world decal (TE_WORLDDECAL, or
    TE_WORLDDECALHIGH for an index from 256 on) at a place, with the index
    the engine answered."""
    w = record["writes"]
    if record["index"] in ("?", "-1") or len(w) != 7 or w[0][0] != "begin" or w[-1][0] != "end":
        return False
    index = int(record["index"])
    kinds = [k for k, _ in w[1:-1]]
    return (w[0][1].split()[1:] == ["23"] and kinds == ["byte", "coord", "coord", "coord", "byte"] and
            int(w[1][1]) == (116 if index < 256 else 117) and int(w[5][1]) == index % 256)


# dmc's item bits (the module's IT_ values): its weapons are in
# kill_weapons.txt; these are the armours and power-ups.
DMC_ITEM_BITS = {13: "item_armor1", 14: "item_armor2", 15: "item_armor3", 19: "item_artifact_invisibility",
                 20: "item_artifact_invulnerability", 22: "item_artifact_super_damage"}
# Items the module drops on the level during play.
DROPPED_ITEMS = {"dmc": ["item_backpack"]}
# dmc's notices of a pickup (TextMsg to the player) and what gave them.
DMC_NOTICES = {"#Get_Health": "item_health", "#You_Get_": "item_backpack", "#Additional_Health": "item_backpack"}


def pickups_of(game, messages):
    """What the module told the players they picked up: counts by class
    (weapons, items) and, in valve and gearbox, ammunition by the weapons
    it is for. dmc tells a player the items it holds as a set of bits
    whenever they change: there a weapon or armour of the level counts once
    for each such message that shows it held (a player spawns without
    them), and its health kits and dropped backpacks by their notices."""
    classes, ammo = {}, {}
    weapon_ids, ammo_of = {}, {}
    for m in messages:
        if m["name"] == "WeaponList" and len(m["args"]) >= 8:
            weapon_ids[m["args"][7]] = m["args"][0]
            for a in (m["args"][1], m["args"][3]):
                if a not in ("255", "-1"):
                    ammo_of.setdefault(a, set()).add(m["args"][0])
    dmc_bits = {w["id"]: c for c, w in KILL_WEAPONS["dmc"].items()}
    dmc_bits.update({1 << b: c for b, c in DMC_ITEM_BITS.items()})
    for m in messages:
        if m["dest"] != 1 or not m["args"]:
            continue
        if m["name"] == "WeapPickup":
            c = weapon_ids.get(m["args"][0], "weapon id %s" % m["args"][0])
            classes[c] = classes.get(c, 0) + 1
        elif m["name"] == "ItemPickup":
            classes[m["args"][0]] = classes.get(m["args"][0], 0) + 1
        elif m["name"] == "AmmoPickup":
            a = "/".join(sorted(ammo_of.get(m["args"][0], {"ammo %s" % m["args"][0]})))
            ammo[a] = ammo.get(a, 0) + 1
        elif m["name"] == "QItems" and game == "dmc":
            bits = int(m["args"][0]) & 0xFFFFFFFF
            for bit, c in dmc_bits.items():
                if bits & bit:
                    classes[c] = classes.get(c, 0) + 1
        elif m["name"] == "TextMsg" and game == "dmc" and len(m["args"]) >= 2:
            for notice, c in DMC_NOTICES.items():
                if m["args"][1].startswith(notice):
                    classes[c] = classes.get(c, 0) + 1
    return classes, ammo


def said_lines(server, end, names):
    """The lines the bots said as the server console shows them ("name:
    text"), with the console line index."""
    rx = re.compile(r"^\x02?(%s): (.*)$" % "|".join(re.escape(n) for n in names))
    return [(i, m.group(1), m.group(2)) for i, m in server.find_at(rx.pattern) if i < end]


def chat_kind(text, entries, names):
    """The chat file's section the line most resembles (its names put back
    as %n), or "unknown"."""
    plain = text.lower()
    for n in names:
        plain = plain.replace(n.lower(), "%n")
    best, kind = 0.0, "unknown"
    for section, lines in entries.items():
        for entry in lines:
            ratio = difflib.SequenceMatcher(None, plain, entry.lower().replace("%r", "%n")).ratio()
            if ratio > best:
                best, kind = ratio, section
    return kind if best >= 0.6 else "unknown"


def message_complaints(server, end, start=0):
    """The engine's complaints about a message the game library handed it
    or a sound it played, from console line start to end, less the
    expected ones."""
    bad = []
    for line in server.find(r"^(Error|Warning):.*(pfnMessage|temp_entity|multicast|SV_StartSound|SV_BuildSoundMsg|"
                            r"precache)", start, end):
        if not any(b.search(line) for b in BENIGN):
            bad.append(line)
    return bad


def judge_play(res, game, server, end, classes, logos, use_gdb):
    """Check 9 from the console up to line end: the module's pickup
    messages, the lines said, the logo messages the engine was handed."""
    messages = traced_messages(server, end)
    picked, ammo = pickups_of(game, messages)
    level_weapons = sorted(c for c in classes if c.startswith("weapon_"))
    # Items the level comes to hold count too: in dmc a dead player drops a
    # backpack, and its ammunition is told by no message at all.
    level_items = sorted(set(c for c in classes if c.startswith("item_")) | set(DROPPED_ITEMS.get(game, [])))
    got_weapons = [c for c in level_weapons if picked.get(c)]
    got_items = [c for c in level_items if picked.get(c)]
    # Which weapons a fight brings the bots to varies: the module's own
    # messages must show some weapon and some item of the level taken (how
    # many of the weapons is check 8's floor).
    need = 1
    res.add(9, "the module's pickup messages: %d of the level's %d weapons (at least %d) and %d of its %d items "
            "(at least 1) picked up; by class: %s; ammunition by the weapons it is for: %s"
            % (len(got_weapons), len(level_weapons), need, len(got_items), len(level_items), show_counts(picked),
               show_counts(ammo)),
            len(got_weapons) >= need and got_items,
            ["    %d user messages traced; never picked up: %s" % (
                len(messages), ", ".join(sorted(set(level_weapons + level_items) - set(picked))))])

    names = FIGHTERS
    said = said_lines(server, end, names)
    say_texts = {}
    for m in messages:
        if m["name"] == "SayText" and len(m["args"]) >= 2:
            say_texts[m["args"][1]] = say_texts.get(m["args"][1], 0) + 1
    entries = chat_entries()
    kinds = count_by(chat_kind(text, entries, names) for _, _, text in said)
    unsent = ["    %s said %r, which reached no player as SayText" % (who, text)
              for _, who, text in said if not say_texts.get("%s: %s" % (who, text))]
    res.add(9, "the bots said %d lines (at least %d), each reaching the players as SayText: %s; %s"
            % (len(said), CHAT_LINES, show_counts(kinds), show_counts(count_by(who for _, who, _ in said))),
            len(said) >= CHAT_LINES and not unsent,
            unsent + ["    | %s: %s" % (who, text) for _, who, text in said[:12]])

    # A lookup without a message is a spray whose view met no wall of the
    # level (a player, say): the plug-in sends nothing then.
    records = logo_messages(server, end, logos)
    sprayed = [r for r in records if is_logo_decal(r)]
    wrong = [r for r in records if r["writes"] and not is_logo_decal(r)]
    complained = [r for r in sprayed if r["complaint"]]
    unknown = [r for r in records if r["index"] in ("-1", "?")]
    res.add(9, "logos sprayed: %d world-decal messages the engine was handed after a logo's decal lookup (at least "
            "%d), by logo: %s; lookups followed by no message: %d, by another message: %d; lookups the engine "
            "answered with no decal: %d"
            % (len(sprayed), LOGOS_SPRAYED, show_counts(count_by(r["name"] for r in sprayed)),
               sum(1 for r in records if not r["writes"]), len(wrong), len(unknown)),
            use_gdb and len(sprayed) >= LOGOS_SPRAYED and not wrong and not complained and not unknown,
            (["    the logos are watched through gdb, which this run goes without"] if not use_gdb else []) +
            ["    after the lookup of %s (index %s): %s%s" % (
                r["name"], r["index"], "; ".join("%s %s" % kv for kv in r["writes"][:12]) +
                ("; ... %d more" % (len(r["writes"]) - 12) if len(r["writes"]) > 12 else ""),
                ("; the engine: " + r["complaint"]) if r["complaint"] else "") for r in wrong + complained][:12])

    bad = message_complaints(server, end)
    res.add(9, "the engine complained about no message or sound (%d user messages, %d logo messages)"
            % (len(messages), len(sprayed)), not bad, ["    | " + ln for ln in sorted(set(bad))[:12]])


# -- building what is needed ---------------------------------------------------

def engine_sources():
    return os.environ.get("ZORV_ENGINE_SOURCES") or os.path.join(os.path.dirname(ROOT), "shared", "realengine")


def build_engine(sources):
    print("engine-test: building the engine and the modules (%s)" % os.path.join(sources, "build.sh"), flush=True)
    out = subprocess.run([os.path.join(sources, "build.sh")], stdout=subprocess.PIPE, text=True)
    lines = out.stdout.strip().splitlines()
    if out.returncode != 0 or not lines:
        sys.exit("engine-test: the engine build failed")
    return lines[-1].strip()


def ensure_plugin(arch, build_dir):
    name = enginelib.PLUGIN_FILE[arch]
    path = os.path.join(build_dir, "bin", name)
    if os.path.exists(path):
        return path
    print("engine-test: building the plug-in in %s" % build_dir, flush=True)
    flags = ["-DCMAKE_BUILD_TYPE=RelWithDebInfo"]
    if arch == "32":
        flags += ["-DCMAKE_C_FLAGS=-m32", "-DCMAKE_CXX_FLAGS=-m32", "-DZORV_BENCH=OFF"]
    try:
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir] + flags, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", build_dir, "-j%d" % processors(), "--target", "zorvbot"],
                       check=True, stdout=subprocess.DEVNULL)
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit("engine-test: FAILED: the plug-in does not build in %s (%s)" % (build_dir, e))
    if not os.path.exists(path):
        sys.exit("engine-test: no %s after the build" % path)
    return path


# -- the run ---------------------------------------------------------------------

def processors():
    """The processors this process may run on."""
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 2


def on_term(signum, frame):
    raise KeyboardInterrupt


def main():
    signal.signal(signal.SIGTERM, on_term)
    ap = argparse.ArgumentParser(prog="scripts/engine-test",
                                 description="Runs the plug-in in the open engine with the open game modules.")
    ap.add_argument("--game", action="append", choices=GAMES, help="a module to check (repeatable; default all)")
    ap.add_argument("--arch", action="append", choices=ARCHS, help="an engine architecture, 64 or 32 (default both)")
    ap.add_argument("--keep", metavar="DIR", help="lay out the servers in DIR and keep them and their console logs")
    ap.add_argument("--timescale", type=int, default=int(os.environ.get("ZORV_ENGINE_TIMESCALE", "10")),
                    help="game seconds per wall second (default 10)")
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("ZORV_ENGINE_JOBS", "0")),
                    help="servers running at once (default: twice the processors)")
    ap.add_argument("--no-gdb", dest="gdb", action="store_false", help="run the servers without gdb")
    opts = ap.parse_args()

    started = time.monotonic()
    sources = engine_sources()
    if not os.path.exists(os.path.join(sources, "build.sh")):
        if os.environ.get("CI") == "true":
            print("engine-test: FAILED: the engine sources are missing (looked in %s; set ZORV_ENGINE_SOURCES)" % sources)
            return 1
        print("engine-test: skipped: the engine sources are missing (looked in %s; set ZORV_ENGINE_SOURCES)" % sources)
        return 0
    opts.engine = build_engine(sources)
    games = opts.game or list(GAMES)
    archs = opts.arch or list(ARCHS)
    opts.plugin = {}
    builds = {"64": os.environ.get("ZORV_ENGINE_BUILD64", os.path.join(ROOT, "build")),
              "32": os.environ.get("ZORV_ENGINE_BUILD32", os.path.join(ROOT, "build32"))}
    for arch in archs:
        opts.plugin[arch] = ensure_plugin(arch, os.path.abspath(builds[arch]))
    if opts.gdb and not shutil.which("gdb"):
        print("engine-test: gdb is missing: crashes will show no backtrace")
        opts.gdb = False
    if opts.keep:
        opts.work = os.path.abspath(opts.keep)
        os.makedirs(opts.work, exist_ok=True)
    else:
        opts.work = tempfile.mkdtemp(prefix="zorv-engine-test-")

    cases = [Case(opts, g, a) for g in games for a in archs]
    jobs = []
    for c in cases:
        # The level scripts first: the others wait for their warnings, and
        # a worker of the pool that waits for a job still queued behind it
        # would wait for ever.
        jobs += [lambda c=c: c.level_script(False), lambda c=c: c.level_script(True)]
    for c in cases:
        # The fights next: they run longest.
        jobs.append(c.fight_script)
    for c in cases:
        jobs += [c.change_script, c.join_script, c.movement_script, c.load_error_script, c.check_exports]
    workers = opts.jobs or min(len(jobs), 2 * processors())
    servers = 7 * len(cases)
    print("engine-test: %d servers for %s, up to %d at once, game time x%d (work folder %s)"
          % (servers, ", ".join(c.name for c in cases), workers, opts.timescale, opts.work), flush=True)

    pool = concurrent.futures.ThreadPoolExecutor(max_workers=workers)
    interrupted = False
    try:
        futures = [pool.submit(j) for j in jobs]
        for f in futures:
            while True:
                try:
                    f.result(timeout=1)
                    break
                except concurrent.futures.TimeoutError:
                    continue
    except KeyboardInterrupt:
        interrupted = True
        print("\nengine-test: interrupted; stopping the servers", flush=True)
        for server in list(enginelib.RUNNING):
            server.stop()
        pool.shutdown(wait=False, cancel_futures=True)
    else:
        pool.shutdown(wait=True)

    failed = 0
    print()
    for c in cases:
        bad = c.res.failed()
        failed += len(bad)
        print("== %s: %d checks, %d failed" % (c.name, len(c.res.items), len(bad)))
        for number, text, ok, detail in sorted(c.res.items, key=lambda i: i[0]):
            print("  %s [%d] %s" % ("ok  " if ok else "FAIL", number, text))
            if not ok:
                for line in detail:
                    print(line)
    print()
    print("engine-test: summary (%.0f s)" % (time.monotonic() - started))
    for c in cases:
        by = {}
        for number, _, ok, _ in c.res.items:
            by.setdefault(number, []).append(ok)
        marks = " ".join("%d:%s" % (n, "ok" if all(v) else "FAIL") for n, v in sorted(by.items()))
        print("  %-16s %s" % (c.name, marks))
    if not opts.keep:
        shutil.rmtree(opts.work, ignore_errors=True)
    else:
        print("engine-test: server folders and console logs kept in %s" % opts.work)
    if interrupted:
        return 130
    if failed:
        print("engine-test: FAILED (%d checks)" % failed)
        return 1
    print("engine-test: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
