"""The signal-handler check on planted handlers: what it must refuse, and what it must let pass."""
import os
import tempfile
import unittest
from importlib.machinery import SourceFileLoader

check = SourceFileLoader('check_signal_handlers',
                         os.path.join(os.path.dirname(__file__), '..', 'check-signal-handlers')).load_module()


class PlantedHandlers(unittest.TestCase):
    def problems(self, files):
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(text)
            return check.check(root)

    def test_planted_handlers(self):
        safe = ('namespace { void Say(const char* t) { write(2, t, 3); }\n'
                'void OnFault(int s) { if (s) Say("x(y)"); /* malloc() */ ::_exit(70); } }\n')
        cases = [
            # (what, files, handlers found, problems)
            ('write and _exit, through a helper of the file',
             {'src/a.cpp': safe + 'void Install() { struct sigaction a {}; a.sa_handler = OnFault; }\n'}, 1, 0),
            ('the old hook: a std::function and the DXF writer',
             {'src/a.cpp': 'void OnFault(int) { Hook()(); std::string s = Dxf(); _exit(1); }\n'
                           'void Install() { std::signal(SIGSEGV, OnFault); }\n'}, 1, 3),
            ('malloc in a helper two calls down',
             {'src/a.cpp': 'void B() { malloc(8); }\nvoid A() { B(); }\nvoid H(int) { A(); }\n'
                           'void I() { act.sa_sigaction = &H; }\n'}, 1, 1),
            ('a handler whose body is elsewhere', {'src/a.cpp': 'void I() { signal(SIGTERM, Elsewhere); }\n'}, 1, 1),
            ('defaults and ignoring, and the tests', {'src/a.cpp': 'void I() { signal(SIGPIPE, SIG_IGN); }\n',
                                                      'tests/t.cpp': 'void I() { signal(SIGSEGV, Bad); }\n'}, 0, 0),
        ]
        for what, files, handlers, count in cases:
            with self.subTest(what):
                found, problems = self.problems(files)
                self.assertEqual(len(found), handlers, found)
                self.assertEqual(len(problems), count, problems)


if __name__ == '__main__':
    unittest.main()
