"""The layer check on planted climbs: one of each kind it must find, and what it must let pass."""
import os
import sys
import tempfile
import unittest
from importlib.machinery import SourceFileLoader

layers = SourceFileLoader('check_layers', os.path.join(os.path.dirname(__file__), '..', 'check-layers')).load_module()


class IncludeLines(unittest.TestCase):
    def climbs(self, tree):
        return layers.include_climbs('/src', sorted(tree), lambda p: tree[p])

    def test_planted_includes(self):
        cases = [
            # (files and their lines, how many climbs)
            ({'platform/a/src/x.cpp': ['#include "table.inc"\n'], 'app/b/src/table.inc': []}, 1),
            ({'kernel/k/src/x.cpp': ['#include <pylexui/View.h>\n'], 'app/desktop/include/pylexui/View.h': []}, 1),
            ({'kernel/k/src/x.cpp': ['#include "../../other/y.h"\n']}, 1),
            # Down a floor, beside itself, an outside header, and a test reaching up: all allowed.
            ({'app/d/src/x.cpp': ['#include <calccore/A.h>\n', '#include "B.h"\n', '#include <wx/wx.h>\n'],
              'kernel/f/include/calccore/A.h': [], 'app/d/src/B.h': []}, 0),
            ({'kernel/k/tests/x_test.cpp': ['#include <pylexui/View.h>\n'],
              'app/desktop/include/pylexui/View.h': []}, 0),
        ]
        for tree, count in cases:
            with self.subTest(tree=sorted(tree)):
                self.assertEqual(len(self.climbs(tree)), count, self.climbs(tree))

    def test_inc_files_are_read(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, 'platform/a/src'))
            open(os.path.join(root, 'platform/a/src/rows.inc'), 'w').close()
            self.assertIn('platform/a/src/rows.inc', list(layers.walk(root)))


class BuildGraphs(unittest.TestCase):
    def test_headers_an_include_directory_brought(self):
        deps = {
            'kernel/k/src/a.cpp': [None, 'kernel/k/include/k/a.h', 'app/desktop/include/pylexui/X.h'],
            'app/d/src/b.cpp': ['kernel/k/include/k/a.h', None],
            'kernel/k/tests/a_test.cpp': ['app/desktop/include/pylexui/X.h'],
        }
        climbs = layers.dependency_climbs(deps)
        self.assertEqual(len(climbs), 1, climbs)
        self.assertIn('kernel/k/src/a.cpp', climbs[0])
        self.assertIn('app/desktop/include/pylexui/X.h', climbs[0])

    def test_links_without_an_include(self):
        targets = {
            'bin/libk.so': (['kernel/k/src/a.cpp'], ['bin/libapp.so', '/usr/lib/libcairo.so']),
            'bin/libapp.so': (['app/x/src/b.cpp'], ['bin/libk.so']),
            'tests/k_test': (['kernel/k/tests/k_test.cpp'], ['bin/libapp.so']),
            'bin/libgen.a': ([None], []),
        }
        climbs = layers.link_climbs(targets)
        self.assertEqual(climbs, ['bin/libk.so: links bin/libapp.so, a library of app, above kernel'])


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
