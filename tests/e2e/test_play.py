"""Plays one game of the real executable with synthetic key presses and reads its window
back as pixels: the start prompt, the snake heading left, the blurred game-over screen with
its sharp text, a fresh board after Space, and a clean exit on Escape."""

import os
import time
import unittest

import harness
import screen
import wait
import xvfb
from screen import (ABSENT_PIXELS, BLUR_FACTOR, FLOOR_BOXES, GAME_OVER, GAME_OVER_PIXELS, LEFT_EDGE_X,
                    PROMPT, PROMPT_PIXELS, RESTART, RESTART_PIXELS, TITLE, TITLE_PIXELS, count_colour, detail,
                    grab_until, snake_centres)


class Play(unittest.TestCase):
    def setUp(self):
        # A display of its own: another test's game window lying over this one would show
        # in the grabbed pixels.
        xvfb.own_test_display(self)

    assert_fresh_board = screen.assert_fresh_board

    def start_game(self):
        return harness.Game()

    def test_a_game_from_start_to_restart(self):
        with self.start_game() as game:
            start = grab_until(game, lambda im: count_colour(im, PROMPT) >= PROMPT_PIXELS, "the start prompt")
            start_head = self.assert_fresh_board(start)
            # Before the first turn the snake waits.
            time.sleep(0.4)
            self.assertEqual(snake_centres(game.grab())[0], start_head, "the snake moved before a turn")

            game.key("Left")
            running = []

            def look():
                image = game.grab()
                if count_colour(image, GAME_OVER) < GAME_OVER_PIXELS:
                    head, body = snake_centres(image)
                    self.assertIsNotNone(head, "the head vanished while running")
                    running.append(head)
                    if head[0] < start_head[0] - 10:
                        self.assertLess(count_colour(image, PROMPT), ABSENT_PIXELS, "start prompt after the start")
                        self.assertIsNotNone(body)
                        self.assertGreater(body[0], head[0], "the body does not trail the head")
                return image

            over = wait.until(look, "the game to end at the grid's edge",
                              accept=lambda image: count_colour(image, GAME_OVER) >= GAME_OVER_PIXELS,
                              seen=lambda image: "the heads %r" % running)

            # The head went left along its row, frame by frame, never back.
            moved = [h for h in running if h[0] < start_head[0] - 10]
            self.assertTrue(moved, "no frame showed the head on its way left: %r" % running)
            xs = [h[0] for h in running]
            self.assertTrue(all(b <= a + 2 for a, b in zip(xs, xs[1:])), xs)
            self.assertTrue(all(abs(h[1] - start_head[1]) < 8 for h in running), running)

            # It stopped in the first column; the scene is blurred, the texts are sharp.
            over_head = snake_centres(over)[0]
            self.assertIsNotNone(over_head)
            self.assertLess(over_head[0], LEFT_EDGE_X)
            self.assertLessEqual(over_head[0], min(xs) + 2)
            for box in FLOOR_BOXES:
                sharp, blurred = detail(start, box), detail(over, box)
                self.assertLess(blurred * BLUR_FACTOR, sharp, "not blurred in %r: %.1f then %.1f" % (box, sharp, blurred))
            self.assertGreaterEqual(count_colour(over, RESTART), RESTART_PIXELS, "no sharp restart prompt")
            self.assertGreaterEqual(count_colour(over, TITLE), TITLE_PIXELS, "no sharp title")
            self.assertLess(count_colour(over, PROMPT), ABSENT_PIXELS, "start prompt on the game-over screen")
            # A finished game stands still.
            time.sleep(0.3)
            self.assertEqual(snake_centres(game.grab())[0], over_head, "the snake moved after the game ended")

            game.key("space")
            again = grab_until(game, lambda im: count_colour(im, PROMPT) >= PROMPT_PIXELS, "a new board")
            self.assert_fresh_board(again, start_head)

            status, out, err = game.stop()
        self.assertEqual(status, 0, err)
        self.assertTrue(out.splitlines(), "no frame-rate lines")
        self.assertTrue(harness.fps_lines_only(out), out)
        self.assertEqual(err, "")


if __name__ == "__main__":
    harness.main()
