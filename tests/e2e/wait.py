"""Waiting for what a test needs, for every end-to-end and browser test: one poll interval,
one way to wait, and a failure that says what was awaited and what was last seen.

    image = wait.until(game.grab, "the start prompt", accept=shows_prompt)
    wait.until(lambda: page.evaluate("ready"), "the page to load", timeout=wait.LOAD_TIMEOUT)

A wait is bounded by what the awaited work may take on a loaded machine, never by how long it
takes on a quiet one: the budgets below are the suite's, one per kind of work, and a test
whose work is longer (a start under valgrind, many games) passes a longer one. A wait can
also give up early, once what it waits on cannot come any more (a process that has ended):
it then looks once more and fails at once instead of sitting out its time."""

import time

# How often a wait looks again: often enough that a wait ends within a frame or two of the
# event, seldom enough that looking (a grab, a script in the page) costs little beside it.
POLL_INTERVAL = 0.05
# A few frames of the game, a window's answer, a line of output: what a loaded machine may
# delay by many seconds but never by a minute.
TIMEOUT = 60.0
# A page that downloads and compiles the game, or a browser or a server that starts.
LOAD_TIMEOUT = 120.0


class Timeout(AssertionError):
    """A wait ran out: the awaited event did not come."""


def within(look, accept=bool, timeout=TIMEOUT, give_up=None):
    """Calls look() until accept(its value) holds and returns that value; returns None once
    timeout seconds have passed, or as soon as give_up() holds and one more look fails."""
    deadline = time.monotonic() + timeout
    while True:
        value = look()
        if accept(value):
            return value
        if give_up is not None and give_up():
            value = look()
            return value if accept(value) else None
        if time.monotonic() >= deadline:
            return None
        time.sleep(POLL_INTERVAL)


def until(look, what, accept=bool, timeout=TIMEOUT, give_up=None, seen=repr):
    """Calls look() until accept(its value) holds and returns that value. Raises Timeout,
    naming what was awaited and what seen(the last value) says of it, after timeout seconds
    or as soon as give_up() holds and one more look fails."""
    last = []

    def remembered():
        last[:] = [look()]
        return last[0]

    value = within(remembered, accept, timeout, give_up)
    if value is None or not accept(value):
        ended = "" if give_up is None or not give_up() else ", which can no longer come"
        raise Timeout(f"waited {timeout:.0f} s for {what}{ended}; last seen: {seen(last[0]) if last else 'nothing'}")
    return value
