#!/usr/bin/env python3
"""The naming rules of the library recipe: Russian numbering and order of substituents, the
capital letter after the italic prefixes, the shortening of stereo descriptors, and the
old-style double-bond locants."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "demo"))

from ze6rdemo import names  # noqa: E402


def row(english, russian, group="A", carbon=9):
    return {"english_name": english, "russian_name": russian, "group": group, "carbon_number": str(carbon)}


class RussianNames(unittest.TestCase):
    def test_renumbering_gives_lowest_locant_to_the_first_cited(self):
        cases = [
            ("2-метил-1-этилбензол", "1-метил-2-этилбензол"),
            ("3,5-диметил-1-этилбензол", "1,3-диметил-5-этилбензол"),
            ("2,4,5-триметил-1-этилбензол", "1,2,4-триметил-5-этилбензол"),
            ("5-метил-1,3-диэтилбензол", "1-метил-3,5-диэтилбензол"),
            ("цис-3-метил-1-этилциклопентан", "цис-1-метил-3-этилциклопентан"),
            ("2-изопропил-1-этилбензол", "1-изопропил-2-этилбензол"),
            ("1-трет-бутил-4-метилбензол", "1-трет-бутил-4-метилбензол"),  # б before м
            ("4-метил-3-этилгексан", "3-метил-4-этилгексан"),  # a tie of the chain's two ends
            ("2-метил-3-этилпентан", "2-метил-3-этилпентан"),  # no tie: the chain keeps its numbering
            ("1,цис-3,транс-5-триметилциклогексан", "1,цис-3,транс-5-триметилциклогексан"),
        ]
        for before, after in cases:
            self.assertEqual(names.renumber_russian(before), after, before)

    def test_capital_letter_follows_prefixes_and_locants(self):
        cases = [("метан", "Метан"), ("н-гептан", "н-Гептан"), ("2,2,4-триметилпентан", "2,2,4-Триметилпентан"),
                 ("цис-2-бутен", "цис-2-Бутен"), ("о-ксилол", "о-Ксилол"), ("1,т2,ц4-триметилциклопентан",
                 "1,т2,ц4-Триметилциклопентан"), ("(E)-3,4,4-триметил-2-пентен", "(E)-3,4,4-Триметил-2-пентен"),
                 ("1-трет-бутил-4-метилбензол", "1-трет-Бутил-4-метилбензол")]
        for before, after in cases:
            self.assertEqual(names.capitalise(before), after, before)

    def test_library_names_from_table_rows(self):
        cases = [
            (row("Methane", "метан", "P", 1), "Methane", "Метан"),
            (row("Heptane", "гептан", "P", 7), "n-Heptane", "н-Гептан"),
            (row("2,2,4-Trimethylpentane", "2,2,4-триметилпентан (изооктан)", "I", 8),
             "2,2,4-Trimethylpentane", "2,2,4-Триметилпентан"),
            (row("Methyl tert-butyl ether", "метил-трет-бутиловый эфир (МТБЭ)", "X", 5), "MTBE", "МТБЭ"),
            (row("(E)-2,5-Dimethylhex-3-ene", "(E)-2,5-диметилгекс-3-ен", "O", 8),
             "(E)-2,5-Dimethylhex-3-ene", "транс-2,5-Диметил-3-гексен"),
            (row("(E)-3,4,4-Trimethylpent-2-ene", "(E)-3,4,4-триметилпент-2-ен", "O", 8),
             "(E)-3,4,4-Trimethylpent-2-ene", "(E)-3,4,4-Триметил-2-пентен"),  # trisubstituted: E is not trans
            (row("1,trans-2,cis-4-trimethylcyclopentane", "1,транс-2,цис-4-триметилциклопентан", "N", 8),
             "1,t2,c4-Trimethylcyclopentane", "1,т2,ц4-Триметилциклопентан"),
            (row("1,2,3,4-Tetrahydro-1,5-dimethylnaphthalene", "1,2,3,4-тетрагидро-1,5-диметилнафталин", "A", 12),
             "1,5-Dimethyltetralin", "1,5-Диметилтетралин"),
            (row("1-Methylcyclohexa-1,4-diene", "1-метилциклогекса-1,4-диен", "O", 7),
             "1-Methylcyclohexa-1,4-diene", "1-Метил-1,4-циклогексадиен"),
        ]
        for r, en, ru in cases:
            self.assertEqual(names.english_name(r), en, r["english_name"])
            self.assertEqual(names.russian_name(r), ru, r["english_name"])

    def test_names_that_cannot_be_library_names_are_refused(self):
        for bad in (["a b"], [""], ["x" * 33], ["same", "same"]):
            with self.assertRaises(ValueError, msg=repr(bad)):
                names.check_names(bad, "test")
        names.check_names(["x" * 32, "y"], "test")


if __name__ == "__main__":
    unittest.main()
