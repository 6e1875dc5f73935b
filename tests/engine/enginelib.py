"""Laying out, starting, driving and stopping one dedicated server of the
open engine, and reading what it says.

A Server is one engine process in its own folder: the engine and its file
system library beside a game folder that holds the game module and, unless
the module runs alone, the plug-in in front of it, installed the way an
operator installs it. Commands are typed on the engine's standard input;
every console line is kept with the game time it was read at.
"""

import os
import re
import shutil
import signal
import socket
import subprocess
import threading
import time

ANSI = re.compile(r"\x1b\[[0-9;]*m")
STAMP = re.compile(r"^\[\d\d:\d\d:\d\d\] ")
CARET_COLOUR = re.compile(r"\^\d")

# The plug-in's file name and the module's library name per architecture.
PLUGIN_FILE = {"64": "zorvbot_amd64.so", "32": "zorvbot.so"}
MODULE_LIBRARY = {"valve": "hl", "gearbox": "opfor", "dmc": "dmc"}
MAX_PLAYERS = 16
GAME_TITLE = {"valve": "Half-Life", "gearbox": "Opposing Force", "dmc": "Deathmatch Classic"}


# Every server started and not yet stopped, so that an interrupted run can end them.
RUNNING = set()
RUNNING_LOCK = threading.Lock()


class ServerError(Exception):
    """A server did not do what was asked in time (or died)."""


def clean_line(raw):
    line = ANSI.sub("", raw.rstrip("\r\n"))
    line = STAMP.sub("", line)
    return CARET_COLOUR.sub("", line)


def free_port():
    """A UDP port on the loopback address nobody uses right now."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def module_file(game, arch):
    base = MODULE_LIBRARY[game]
    return base + ("_amd64.so" if arch == "64" else ".so")


def lay_out(folder, engine_out, game, arch, plugin=None, files=None):
    """Builds a server folder. With a plug-in, liblist.gam points the game
    library at it as an operator writes it for a 32-bit engine (the 64-bit
    engine adds "_amd64" itself); without one, at the module itself."""
    if os.path.exists(folder):
        shutil.rmtree(folder)
    gamedir = os.path.join(folder, game)
    os.makedirs(os.path.join(gamedir, "dlls"))
    os.makedirs(os.path.join(gamedir, "maps"))
    for name in ("xash", "filesystem_stdio.so"):
        shutil.copy2(os.path.join(engine_out, "engine" + arch, name), folder)
    assets = os.path.join(engine_out, "assets")
    for name in ("delta.lst", "gfx.wad"):
        shutil.copy2(os.path.join(assets, name), gamedir)
    shutil.copy2(os.path.join(assets, game, "skill.cfg"), gamedir)
    for name in sorted(os.listdir(os.path.join(assets, game, "maps"))):
        if name.endswith(".bsp"):
            shutil.copy2(os.path.join(assets, game, "maps", name), os.path.join(gamedir, "maps"))
    shutil.copy2(os.path.join(engine_out, "modules", game, module_file(game, arch)),
                 os.path.join(gamedir, "dlls"))
    if plugin:
        shutil.copy2(plugin, os.path.join(gamedir, "dlls", PLUGIN_FILE[arch]))
        gamedll = "dlls/zorvbot.so"
    else:
        gamedll = "dlls/%s.so" % MODULE_LIBRARY[game]
    with open(os.path.join(gamedir, "liblist.gam"), "w") as f:
        f.write('game "%s"\n' % GAME_TITLE[game])
        f.write('gamedir "%s"\n' % game)
        f.write('gamedll_linux "%s"\n' % gamedll)
        f.write('type "multiplayer_only"\n')
        f.write('mpentity "info_player_deathmatch"\n')
    for rel, data in (files or {}).items():
        path = os.path.join(gamedir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb" if isinstance(data, bytes) else "w") as f:
            f.write(data)
    return gamedir


class Server:
    """One running dedicated server."""

    def __init__(self, folder, game, arch, level, timescale, use_gdb, log_path, budget=600, extra=None,
                 gdb_script=None, env=None):
        """budget: wall seconds the server may run in all; past them every
        wait fails at once, so that a server that crawls is given up.
        extra: more command-line words for the engine, before the level;
        gdb_script: a Python file gdb loads before it starts the engine;
        env: more environment variables (gdb's too)."""
        self.folder = folder
        self.end_by = time.monotonic() + budget
        self.budget = budget
        self.game = game
        self.arch = arch
        self.timescale = timescale
        self.lines = []
        self.cond = threading.Condition()
        self.port = free_port()
        self.exited = False
        # Frames that began with a bot lacking FL_FAKECLIENT, at the last look.
        self.unflagged = 0
        self.log = open(log_path, "w")
        args = ["./xash", "-dev", "2", "-game", game, "-ip", "127.0.0.1", "-port", str(self.port),
                "+maxplayers", str(MAX_PLAYERS), "+sv_lan", "1", "+sv_hibernate_when_empty", "0"] + \
            self.speed_commands(timescale) + list(extra or []) + ["+map", level]
        self.use_gdb = use_gdb
        if use_gdb:
            args = ["gdb", "-batch", "-nx", "-q",
                    "-ex", "set pagination off",
                    "-ex", "handle SIGPIPE nostop noprint pass",
                    # The engine breaks into an attached debugger at each
                    # warning (SIGINT, on i386 a trap); gdb lets it go on.
                    "-ex", "handle SIGINT nostop noprint nopass",
                    "-ex", "handle SIGTRAP nostop noprint nopass",
                    "-ex", "handle SIGUSR1 nostop noprint pass",
                    "-ex", "handle SIGUSR2 nostop noprint pass"] + \
                (["-x", gdb_script] if gdb_script else []) + [
                    "-ex", "run",
                    "-ex", "echo ENGINE-TEST-BACKTRACE\\n",
                    "-ex", "thread apply all bt",
                    "--args"] + args
        env = dict(os.environ, XASH3D_BASEDIR=folder, **(env or {}))
        self.proc = subprocess.Popen(args, cwd=folder, env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        with RUNNING_LOCK:
            RUNNING.add(self)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    @staticmethod
    def speed_commands(scale):
        """A normal server's game frames (sys_ticrate 100 gives 10 ms each),
        run scale times as fast as the wall clock."""
        return ["+sys_ticrate", str(min(1000, 100 * scale)), "+sys_timescale", str(scale)]

    def set_speed(self, scale):
        """Changes the pace of the running server (1: the wall clock's)."""
        words = self.speed_commands(scale)
        self.send("%s %s" % (words[0][1:], words[1]))
        self.send("%s %s" % (words[2][1:], words[3]))

    def hold_still(self):
        """No player walks: the level's own start may set sv_maxspeed (dmc
        does), so this comes after each level start."""
        self.send("sv_maxspeed 0")

    # -- output -------------------------------------------------------------

    def _read(self):
        for raw in iter(self.proc.stdout.readline, b""):
            text = raw.decode("utf-8", "replace")
            self.log.write(text)
            self.log.flush()
            with self.cond:
                self.lines.append(clean_line(text))
                self.cond.notify_all()
        self.proc.wait()
        with self.cond:
            self.exited = True
            self.cond.notify_all()

    def mark(self):
        with self.cond:
            return len(self.lines)

    def wait_for(self, pattern, timeout, start=0, what=None):
        """Waits for a line matching pattern at index start or later; answers
        (index, match)."""
        rx = re.compile(pattern)
        deadline = time.monotonic() + timeout
        i = start
        with self.cond:
            while True:
                while i < len(self.lines):
                    m = rx.search(self.lines[i])
                    if m:
                        return i, m
                    i += 1
                if self.exited:
                    raise ServerError("the server ended while waiting for %s" % (what or pattern))
                now = time.monotonic()
                if now >= self.end_by:
                    raise ServerError("the server ran past its %d s while waiting for %s"
                                      % (self.budget, what or repr(pattern)))
                left = deadline - now
                if left <= 0:
                    raise ServerError("no %s within %.0f s" % (what or repr(pattern), timeout))
                self.cond.wait(min(left, 0.5))

    def find(self, pattern, start=0, end=None):
        rx = re.compile(pattern)
        with self.cond:
            return [ln for ln in self.lines[start:end] if rx.search(ln)]

    def find_at(self, pattern, start=0):
        """The lines matching pattern from index start on: (index, match)."""
        rx = re.compile(pattern)
        with self.cond:
            return [(i, m) for i, m in ((i, rx.search(ln)) for i, ln in enumerate(self.lines[start:], start)) if m]

    def context(self, index, before=15, after=10):
        with self.cond:
            lo = max(0, index - before)
            return self.lines[lo:index + after]

    def tail(self, count=40):
        with self.cond:
            return self.lines[-count:]

    # -- input ----------------------------------------------------------------

    def send(self, command):
        if self.exited:
            raise ServerError("the server ended before the command %r" % command)
        try:
            self.proc.stdin.write((command + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise ServerError("the server's input closed before the command %r" % command)

    def wall(self, game_seconds):
        """Wall seconds that a span of game time takes, with room for a slow machine."""
        return 20.0 + 3.0 * game_seconds / self.timescale

    def var(self, command):
        """Writes a command into the plug-in's "ZORV_bot" server variable and
        waits until the plug-in has taken it (it empties the variable)."""
        self.send('ZORV_bot "%s"' % command)
        deadline = time.monotonic() + self.wall(3)
        while True:
            start = self.mark()
            self.send("ZORV_bot")
            _, m = self.wait_for(r'^"ZORV_bot" is "(.*?)"', self.wall(2), start, "the ZORV_bot value")
            if m.group(1) == "":
                return
            if time.monotonic() > deadline:
                raise ServerError("the plug-in never took the command %r from the ZORV_bot variable" % command)
            time.sleep(0.05)

    # -- what the engine and the plug-in tell ---------------------------------

    BOT_LINE = re.compile(
        r'^botstate (\d+) "(.*)" health (-?\d+) armour (-?\d+) weapons 0x([0-9a-f]+) weapon (-?\d+) '
        r'clip (-?\d+) ammo (-?\d+)/(-?\d+) origin (-?\d+) (-?\d+) (-?\d+) spawned (-?\d+) (-?\d+) (-?\d+) '
        r'onground (\d) fakeclient (\d) skill (-?\d+) created (-?[\d.]+) frames (\d+) moves (\d+) '
        r'asked (\d+) speed (-?\d+) paused ([01]) serverframe (\d+)$')
    END_LINE = re.compile(r'^botstate end: (\d+) bots, serverframe (\d+), time (-?[\d.]+), unflagged (\d+)$')

    def state(self):
        """The plug-in's "botstate" diagnostic: a dict with the bots by name,
        the server frame count and the game time."""
        start = self.mark()
        self.var("botstate")
        end, m = self.wait_for(self.END_LINE.pattern, self.wall(3), start, "the botstate end line")
        bots = {}
        with self.cond:
            block = self.lines[start:end]
        for line in block:
            b = self.BOT_LINE.match(line)
            if not b:
                continue
            g = b.groups()
            bots[g[1]] = {
                "slot": int(g[0]), "name": g[1], "health": int(g[2]), "armour": int(g[3]),
                "weapons": int(g[4], 16), "weapon": int(g[5]), "clip": int(g[6]),
                "ammo1": int(g[7]), "ammo2": int(g[8]),
                "origin": (int(g[9]), int(g[10]), int(g[11])),
                "spawned": (int(g[12]), int(g[13]), int(g[14])), "onground": g[15] == "1",
                "fakeclient": g[16] == "1", "skill": int(g[17]), "created": float(g[18]),
                "frames": int(g[19]), "moves": int(g[20]), "asked": int(g[21]), "speed": int(g[22]),
                "paused": g[23] == "1", "serverframe": int(g[24]),
            }
        st = {"bots": bots, "count": int(m.group(1)), "frame": int(m.group(2)),
              "time": float(m.group(3)), "unflagged": int(m.group(4)), "line": end}
        self.unflagged = st["unflagged"]
        return st

    def wait_game(self, until):
        """Waits until the game time is at least until; answers the last state."""
        while True:
            st = self.state()
            if st["time"] >= until:
                return st
            time.sleep(max(0.05, (until - st["time"]) / self.timescale))

    def status(self):
        """The engine's status: a list of {slot, score, state, name}."""
        start = self.mark()
        self.send("status")
        head, _ = self.wait_for(r"^# score ping", self.wall(2), start, "the status table")
        self.wait_for(r"^\s*$", self.wall(2), head + 1, "the end of the status table")
        rows = []
        with self.cond:
            i = head + 1
            while i < len(self.lines) and self.lines[i].strip():
                line = self.lines[i]
                parts = line.split("\t")
                first = parts[0].split()
                if len(parts) >= 3 and len(first) >= 3:
                    rows.append({"slot": int(first[0]), "score": int(first[1]), "state": first[2],
                                 "name": parts[-2].strip()})
                i += 1
        return rows

    def cvar(self, name):
        """A console variable's value as the engine prints it."""
        start = self.mark()
        self.send(name)
        _, m = self.wait_for(r'^"%s" is "(.*?)"' % re.escape(name), self.wall(2), start, "the value of %s" % name)
        return m.group(1)

    def entities(self):
        """The engine's entity_info: a list of (index, class, origin)."""
        start = self.mark()
        self.send("entity_info")
        self.send("echo ENGINE-TEST-ENTITIES-END")
        end, _ = self.wait_for(r"^ENGINE-TEST-ENTITIES-END", self.wall(2), start, "the entity list")
        rx = re.compile(r"^\s*(\d+) origin: (-?[\d.]+) (-?[\d.]+) (-?[\d.]+)(?:, class: ([^,]+))?")
        out = []
        with self.cond:
            for line in self.lines[start:end]:
                m = rx.match(line)
                if m and m.group(5):
                    out.append((int(m.group(1)), m.group(5).strip(),
                                (float(m.group(2)), float(m.group(3)), float(m.group(4)))))
        return out

    def clientinfo(self, slot):
        """The user-info keys the engine holds for a client slot."""
        start = self.mark()
        self.send("clientinfo %d" % slot)
        self.send("echo ENGINE-TEST-INFO-END")
        end, _ = self.wait_for(r"^ENGINE-TEST-INFO-END", self.wall(2), start, "the client info")
        keys = {}
        with self.cond:
            block = self.lines[start:end]
        for line in block:
            parts = line.split()
            if len(parts) == 2:
                keys[parts[0]] = parts[1]
        return keys

    def engine_pid(self):
        """The engine's process id (under gdb, the debugged child)."""
        if not self.use_gdb:
            return self.proc.pid
        for _ in range(100):
            try:
                with open("/proc/%d/task/%d/children" % (self.proc.pid, self.proc.pid)) as f:
                    kids = f.read().split()
                if kids:
                    return int(kids[0])
            except OSError:
                pass
            time.sleep(0.05)
        raise ServerError("cannot find the engine process under gdb")

    def rss_kb(self):
        with open("/proc/%d/status" % self.engine_pid()) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise ServerError("no VmRSS for the engine process")

    # -- the end --------------------------------------------------------------

    def quit(self, timeout=30):
        """Types quit and answers the engine's exit status (None: it hung)."""
        self.send("quit")
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
        self.reader.join(5)
        return self.exit_status()

    def exit_status(self):
        """The engine's own exit status; under gdb read from its report.
        A negative value is the number of the signal that ended it."""
        if not self.use_gdb:
            return self.proc.returncode
        for line in reversed(self.find(r"^\[Inferior 1 \(process \d+\) exited|^Program (received|terminated with) signal")):
            if "exited normally" in line:
                return 0
            m = re.search(r"exited with code (\d+)", line)
            if m:
                return int(m.group(1), 8)
            m = re.search(r"signal (SIG\w+)", line)
            if m:
                return -getattr(signal, m.group(1), signal.SIGABRT)
        return self.proc.returncode

    def crashed(self):
        return bool(self.find(r"^Program (received|terminated with) signal"))

    def backtrace(self):
        with self.cond:
            for i, line in enumerate(self.lines):
                if line.startswith("ENGINE-TEST-BACKTRACE"):
                    return self.lines[i + 1:]
        return []

    def stop(self):
        """Ends the server (and gdb) whatever state it is in. A server under
        gdb that still runs is stopped first, so that gdb prints where every
        thread stands before it ends."""
        if self.proc.poll() is None and self.use_gdb:
            try:
                os.kill(self.engine_pid(), signal.SIGSTOP)
                self.proc.wait(15)
            except (ServerError, ProcessLookupError, subprocess.TimeoutExpired):
                pass
        if self.proc.poll() is None:
            pids = [self.proc.pid]
            if self.use_gdb:
                try:
                    pids.append(self.engine_pid())
                except ServerError:
                    pass
            for pid in pids:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                pass
        self.reader.join(5)
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        with RUNNING_LOCK:
            RUNNING.discard(self)
        self.log.close()
