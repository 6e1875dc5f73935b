# Loaded into gdb (gdb -x) beside the engine: follows the decals the game
# library asks the engine for by name, and after the lookup of a logo's
# name every message the engine is handed until the function that asked
# returns, write by write, so that the check sees what reached the engine
# when a bot sprays its logo. The engine itself traces only the game's own
# user messages, never a temporary entity.
#
# The logo names come from ENGINE_TEST_LOGOS (names separated by "/").
# Each line printed starts with "engine-test-gdb: ":
#   decal "NAME" index N          the engine's answer to pfnDecalIndex
#   begin DEST NUM                pfnMessageBegin of a message after it
#   byte N / coord X / short N / long N / char N / angle X / string "S"
#   end                           pfnMessageEnd, before the engine looks at it
#   return                        the asking function returned
import os

import gdb

LOGOS = {n.lower() for n in os.environ.get("ENGINE_TEST_LOGOS", "").split("/") if n}
PREFIX = "engine-test-gdb: "


def say(text):
    gdb.write(PREFIX + text + "\n")
    gdb.flush()


def argument(name):
    """A parameter of the function the inferior stopped in; None when the
    compiler left it where gdb cannot read it."""
    try:
        return gdb.selected_frame().read_var(name)
    except (gdb.error, ValueError):
        return None


class Writes:
    """The breakpoints that follow one message, off until a logo's decal is asked for."""

    def __init__(self):
        self.points = []

    def arm(self, on):
        # Made at the first need, once the engine runs: an address taken
        # before would be the one of the file, not of the loaded program.
        if on and not self.points:
            self.points = [MessagePoint(self, fn, arg, kind) for fn, arg, kind in (
                ("pfnMessageBegin", None, "begin"), ("pfnWriteByte", "iValue", "byte"),
                ("pfnWriteChar", "iValue", "char"), ("pfnWriteShort", "iValue", "short"),
                ("pfnWriteLong", "iValue", "long"), ("pfnWriteAngle", "flValue", "angle"),
                ("pfnWriteCoord", "flValue", "coord"), ("pfnWriteString", "src", "string"),
                ("pfnMessageEnd", None, "end"))]
        for p in self.points:
            p.enabled = on


class MessagePoint(gdb.Breakpoint):
    def __init__(self, writes, function, arg, kind):
        # At the first instruction, where the arguments are where the
        # caller put them (an optimised body may have moved them on).
        super().__init__("*" + function, internal=True)
        self.writes, self.arg, self.kind = writes, arg, kind

    def stop(self):
        if self.kind == "begin":
            say("begin %s %s" % (argument("msg_dest"), argument("msg_num")))
        elif self.kind == "end":
            say("end")
        elif self.kind == "string":
            value = argument(self.arg)
            try:
                text = value.string() if value is not None else None
            except gdb.error:
                text = None
            say("string %s" % ('"%s"' % text if text is not None else "?"))
        else:
            value = argument(self.arg)
            say("%s %s" % (self.kind, value if value is not None else "?"))
        return False


class DecalAnswer(gdb.FinishBreakpoint):
    def __init__(self, frame, name):
        super().__init__(frame, internal=True)
        self.name = name

    def stop(self):
        index = self.return_value
        say('decal "%s" index %s' % (self.name, int(index) if index is not None else "?"))
        return False

    def out_of_scope(self):
        say('decal "%s" index ?' % self.name)


class AskerDone(gdb.FinishBreakpoint):
    def stop(self):
        WRITES.arm(False)
        say("return")
        return False

    def out_of_scope(self):
        WRITES.arm(False)
        say("return")


def physical(frame):
    while frame is not None and frame.type() == gdb.INLINE_FRAME:
        frame = frame.older()
    return frame


class DecalAsk(gdb.Breakpoint):
    def __init__(self):
        super().__init__("pfnDecalIndex", internal=True)

    def stop(self):
        value = argument("m")
        try:
            name = value.string() if value is not None and int(value) != 0 else ""
        except gdb.error:
            name = "?"
        # The stop may be in code inlined into the function's body.
        frame = physical(gdb.newest_frame())
        DecalAnswer(frame, name)
        if name.lower() in LOGOS:
            asker = physical(frame.older())
            if asker is not None:
                AskerDone(asker, internal=True)
            WRITES.arm(True)
        return False


WRITES = Writes()
DecalAsk()
