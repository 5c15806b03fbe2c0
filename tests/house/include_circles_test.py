#!/usr/bin/env python3
"""scripts/include-circles against small source trees made for each case."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.realpath(__file__)), os.pardir, os.pardir, "scripts", "include-circles")


def make_tree(root, files):
    for path, includes in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as out:
            out.write("#pragma once\n" if path.endswith(".h") else "")
            for included in includes:
                out.write(f'#include "{included}"\n')


class IncludeCircles(unittest.TestCase):
    def run_on(self, files, *folders):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, files)
            run = subprocess.run([sys.executable, SCRIPT, "--root", root, *folders],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            return run.returncode, run.stdout

    def test_finds_each_circle_and_only_those(self):
        cases = [
            # A header and its own source are one file: A.cpp -> B.h -> A.h closes a loop.
            ("through a source file", {"game/A.h": [], "game/A.cpp": ["game/A.h", "game/B.h"],
                                       "game/B.h": ["game/A.h"]}, 1, ["game: a circle of 2 files: A, B"]),
            ("three files round", {"game/A.cpp": ["game/B.h"], "game/B.cpp": ["game/C.h"], "game/C.cpp": ["game/A.h"],
                                   "game/A.h": [], "game/B.h": [], "game/C.h": []},
             1, ["game: a circle of 3 files: A, B, C"]),
            # Written beside the including file, as the compiler also finds it.
            ("a path beside the file", {"game/A.h": ["B.h"], "game/B.h": ["A.h"]}, 1, ["game: a circle of 2 files"]),
            ("a one-way chain", {"game/A.cpp": ["game/B.h"], "game/B.cpp": ["game/C.h"], "game/A.h": [],
                                 "game/B.h": [], "game/C.h": []}, 0, []),
            # Between folders the build's include roots keep the order; a nested folder is a folder of its own.
            ("across folders", {"low/A.cpp": ["high/A.h"], "low/A.h": [], "high/A.cpp": ["low/A.h"], "high/A.h": []},
             0, []),
            ("a nested folder", {"game/A.h": [], "game/A.cpp": ["game/views/V.h"], "game/views/V.h": [],
                                 "game/views/V.cpp": ["game/views/W.h"], "game/views/W.h": ["game/views/V.h"]},
             1, ["game/views: a circle of 2 files: V, W"]),
        ]
        for name, files, code, lines in cases:
            with self.subTest(name):
                returncode, out = self.run_on(files)
                self.assertEqual(returncode, code, out)
                for line in lines:
                    self.assertIn(line, out)
                if code == 0:
                    self.assertNotIn("a circle", out)

    def test_names_the_includes_that_close_the_circle(self):
        _, out = self.run_on({"game/A.h": [], "game/A.cpp": ["game/A.h", "game/B.h"], "game/B.h": ["game/A.h"]})
        self.assertIn('A.cpp:2: #include "game/B.h"', out)
        self.assertIn('B.h:2: #include "game/A.h"', out)

    def test_only_the_folders_asked_for(self):
        files = {"loop/A.h": ["loop/B.h"], "loop/B.h": ["loop/A.h"], "clean/C.h": []}
        self.assertEqual(self.run_on(files, "clean")[0], 0)
        self.assertEqual(self.run_on(files, "clean", "loop")[0], 1)

    def test_a_folder_left_out_is_left_out_with_its_nested_folders(self):
        files = {"loop/A.h": ["loop/B.h"], "loop/B.h": ["loop/A.h"], "loop/inner/C.h": ["loop/inner/D.h"],
                 "loop/inner/D.h": ["loop/inner/C.h"], "clean/C.h": []}
        self.assertEqual(self.run_on(files, "--except", "loop")[0], 0)
        code, out = self.run_on(files, "--except", "loop/inner")
        self.assertEqual(code, 1)
        self.assertNotIn("loop/inner", out)
        self.assertEqual(self.run_on(files, "--except", "nowhere")[0], 2)

    def test_a_folder_outside_the_tree_is_an_error_not_a_pass(self):
        code, _ = self.run_on({"game/A.h": []}, "missing")
        self.assertEqual(code, 2)
        code, _ = self.run_on({"game/A.h": []}, "..")
        self.assertEqual(code, 2)


if __name__ == "__main__":
    unittest.main()
