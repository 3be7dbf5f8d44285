"""Library names in the two languages.

A library name is the text of the name field up to its first blank, so the names hold no blank;
they are at most 32 characters and unique in each language. Russian names follow the handbook
style: the name proper begins with a capital letter, the italic prefixes before it (цис-, транс-,
н-, о-, м-, п-, втор-, трет-) and the locants stay as they are; substituents stand in Russian
alphabetical order and the lowest locants go first to the substituent cited first."""

import re

# Tetrahydronaphthalenes go by the name of tetralin, so that the methyl tetralins fit the
# 32 characters of the name field.
# Names a Russian chemist uses instead of the systematic ones, and the abbreviations of the
# ethers. 2,2,4-trimethylpentane keeps its systematic name on purpose: "isooctane" is the
# reference fuel, and the systematic name sits in the same family as its isomers.
RUSSIAN_COMMON = {
    "Methanol": "Метанол",
    "Ethanol": "Этанол",
    "1-Propanol": "н-Пропанол",
    "2-Propanol": "Изопропанол",
    "1-Butanol": "н-Бутанол",
    "2-Butanol": "втор-Бутанол",
    "2-Methyl-1-propanol": "Изобутанол",
    "2-Methyl-2-propanol": "трет-Бутанол",
    "2-Methyl-2-butanol": "трет-Пентанол",
    "Methyl tert-butyl ether": "МТБЭ",
    "tert-Butyl ethyl ether": "ЭТБЭ",
    "Diisopropyl ether": "ДИПЭ",
    "2-Methoxy-2-methylbutane": "ТАМЭ",
    "2-Ethoxy-2-methylbutane": "ТАЭЭ",
    "Isopropylbenzene": "Кумол",
    "trans-4-Isopropyl-1-methylcyclohexane": "транс-п-Ментан",
    "cis-4-Isopropyl-1-methylcyclohexane": "цис-п-Ментан",
    "1,3,5-Trimethylbenzene": "1,3,5-Триметилбензол",
    "Toluene": "Толуол",
    "Benzene": "Бензол",
    "Ethylbenzene": "Этилбензол",
    "o-Xylene": "о-Ксилол",
    "m-Xylene": "м-Ксилол",
    "p-Xylene": "п-Ксилол",
    "Indan": "Индан",
    "2,3-Dihydro-1-methyl-1H-indene": "1-Метилиндан",
    "(2-Methylbutan-2-yl)cyclohexane": "трет-Пентилциклогексан",
    "(Pentan-2-yl)benzene": "2-Фенилпентан",
    "(2,2-Dimethylpropyl)benzene": "Неопентилбензол",
    "(1,1-Dimethylpropyl)benzene": "трет-Пентилбензол",
    "cis-1,2-Di-tert-butylethene": "цис-2,2,5,5-Тетраметил-3-гексен",
    "Naphthalene": "Нафталин",
    "1,2,3,4-Tetrahydronaphthalene": "Тетралин",
    "trans-Decahydronaphthalene": "транс-Декалин",
    "cis-Decahydronaphthalene": "цис-Декалин",
    "Octahydroindene": "Гидриндан",
    "Cyclohexylcyclohexane": "Бициклогексил",
    "1,1'-Bicyclopentyl": "Бициклопентил",
    "Propene": "Пропен",
    "Isobutene": "Изобутен",
    "Isobutane": "Изобутан",
    "Isopentane": "Изопентан",
    "Neopentane": "Неопентан",
}

ENGLISH_COMMON = {
    "2,3-Dihydro-1-methyl-1H-indene": "1-Methylindan",
    "(2-Methylbutan-2-yl)cyclohexane": "tert-Pentylcyclohexane",
    "(Pentan-2-yl)benzene": "2-Phenylpentane",
    "(2,2-Dimethylpropyl)benzene": "Neopentylbenzene",
    "(1,1-Dimethylpropyl)benzene": "tert-Pentylbenzene",
    "cis-1,2-Di-tert-butylethene": "cis-2,2,5,5-Tetramethyl-3-hexene",
    "trans-4-Isopropyl-1-methylcyclohexane": "trans-p-Menthane",
    "cis-4-Isopropyl-1-methylcyclohexane": "cis-p-Menthane",
    "Methyl tert-butyl ether": "MTBE",
    "tert-Butyl ethyl ether": "ETBE",
    "Diisopropyl ether": "DIPE",
    "2-Methoxy-2-methylbutane": "TAME",
    "2-Ethoxy-2-methylbutane": "TAEE",
    "2-Methyl-1-propanol": "Isobutanol",
    "2-Methyl-2-propanol": "tert-Butanol",
    "2-Methyl-2-butanol": "tert-Pentanol",
}

_ITALIC_RU = ("цис-", "транс-", "н-", "о-", "м-", "п-", "втор-", "трет-", "(E)-", "(Z)-",
              "транс,транс-", "транс,цис-", "цис,цис-", "цис,транс-")

_SUBSTITUENTS_RU = ["втор-бутил", "трет-бутил", "изопропил", "изобутил", "пропил", "бутил",
                    "пентил", "гексил", "гептил", "метил", "этил"]
_MULT_RU = {1: "", 2: "ди", 3: "три", 4: "тетра", 5: "пента"}
_RING_SIZE = {"бензол": 6, "циклогексан": 6, "циклопентан": 5, "циклогептан": 7}
_CHAIN_LEN = {"пентан": 5, "гексан": 6, "гептан": 7, "октан": 8, "нонан": 9, "декан": 10,
              "ундекан": 11, "додекан": 12, "тридекан": 13}

_GROUP_RE = re.compile(r"(\d+(?:,\d+)*)-(ди|три|тетра|пента)?(%s)" % "|".join(_SUBSTITUENTS_RU))


def _alpha_key(sub):
    """Russian alphabetical order of a substituent: the italic prefixes втор-, трет- do not
    count."""
    for p in ("втор-", "трет-"):
        if sub.startswith(p):
            return sub[len(p):] + "~" + p
    return sub


def _parse_substituted(name):
    """(prefix, [(locant, substituent)], parent) of a name made of locant groups and a ring or
    chain parent, or None."""
    prefix = ""
    for p in ("цис-", "транс-"):
        if name.startswith(p):
            prefix, name = p, name[len(p):]
    groups = []
    pos = 0
    while True:
        m = _GROUP_RE.match(name, pos)
        if not m:
            break
        locants = [int(v) for v in m.group(1).split(",")]
        mult = m.group(2) or ""
        if len(locants) != {"": 1, "ди": 2, "три": 3, "тетра": 4, "пента": 5}[mult]:
            return None
        groups += [(loc, m.group(3)) for loc in locants]
        pos = m.end()
        if pos < len(name) and name[pos] == "-":
            pos += 1
    parent = name[pos:]
    if not groups or (parent not in _RING_SIZE and parent not in _CHAIN_LEN):
        return None
    return prefix, groups, parent


def _numberings(parent):
    if parent in _RING_SIZE:
        n = _RING_SIZE[parent]
        for start in range(n):
            for direction in (1, -1):
                yield lambda p, s=start, d=direction, n=n: (d * (p - 1 - s)) % n + 1
    else:
        n = _CHAIN_LEN[parent]
        yield lambda p: p
        yield lambda p, n=n: n + 1 - p


def _compose(prefix, groups, parent):
    by_sub = {}
    for loc, sub in groups:
        by_sub.setdefault(sub, []).append(loc)
    parts = []
    for sub in sorted(by_sub, key=_alpha_key):
        locs = sorted(by_sub[sub])
        parts.append(",".join(str(v) for v in locs) + "-" + _MULT_RU[len(locs)] + sub)
    return prefix + "-".join(parts) + parent


def renumber_russian(name):
    """Gives the lowest locant set, then the lowest locant to the substituent cited first in
    Russian alphabetical order. Names it cannot parse come back unchanged. Stereo descriptors
    attached to single locants (1,транс-2,...) are not parsed and so keep their numbering."""
    parsed = _parse_substituted(name)
    if parsed is None:
        return name
    prefix, groups, parent = parsed
    if prefix and len(groups) != 2:
        return name
    best = None
    for f in _numberings(parent):
        moved = [(f(loc), sub) for loc, sub in groups]
        locset = sorted(loc for loc, _ in moved)
        cited = [loc for loc, sub in sorted(moved, key=lambda g: (_alpha_key(g[1]), g[0]))]
        key = (locset, cited)
        if best is None or key < best[0]:
            best = (key, moved)
    if parent in _CHAIN_LEN and sorted(l for l, _ in best[1]) != sorted(l for l, _ in groups):
        # A chain is numbered from the end nearer a branch; only a tie may change it.
        return name
    return _compose(prefix, best[1], parent)


_LEAD = re.compile(r"^(?:(?:\d+|[tcтц]\d+|\(E\)|\(Z\)|cis|trans|tert|sec|n|o|m|p|c|t|"
                   r"цис|транс|втор|трет|н|о|м|п|ц|т)(?:[,-]|'(?=[,-]))|\d+'?[,-]|\()*")


def capitalise(name):
    """Capital letter on the name proper, after the italic prefixes and the locants."""
    i = _LEAD.match(name).end()
    if i < len(name) and name[i].isalpha():
        return name[:i] + name[i].upper() + name[i + 1:]
    return name


def _shorten_stereo(name, lang):
    """Stereo descriptors of single locants shrink to one letter when the name would not fit
    the 32 characters of its field: 1,trans-2,cis-4-... becomes 1,t2,c4-..., Russian
    1,т2,ц4-...; when that is not enough, a leading trans- or cis- becomes t- or c- (т-, ц-)."""
    if lang == "en":
        short = {"trans": "t", "cis": "c"}
        pattern = r"(trans|cis)"
    else:
        short = {"транс": "т", "цис": "ц"}
        pattern = r"(транс|цис)"
    name = re.sub("," + pattern + r"-(\d)", lambda m: "," + short[m.group(1)] + m.group(2), name)
    if len(name) > 32:
        name = re.sub("^" + pattern + "-", lambda m: short[m.group(1)] + "-", name)
    return name


def _old_style_locants(ru):
    """The double-bond locant before the parent name, as in the other olefin names:
    2,5-диметилгекс-3-ен becomes 2,5-диметил-3-гексен, 1-метилциклогекса-1,4-диен becomes
    1-метил-1,4-циклогексадиен."""
    m = re.match(r"^(.*?)(пент|гекс|гепт|окт|нон|дец)-(\d+)-ен$", ru)
    if m and m.group(1):
        ru = m.group(1) + "-" + m.group(3) + "-" + m.group(2) + "ен"
        # With no branch on its two carbon atoms the double bond is disubstituted, and E/Z
        # are the trans/cis of the other olefin names.
        bond = int(m.group(3))
        stereo = re.match(r"^\((E|Z)\)-", ru)
        branches = {int(v) for v in re.findall(r"\d+", m.group(1)[stereo.end() if stereo else 0:])}
        if stereo and bond not in branches and bond + 1 not in branches:
            ru = ("транс-" if stereo.group(1) == "E" else "цис-") + ru[stereo.end():]
        return ru
    m = re.match(r"^(.*?)(цикло[а-я]+)а-(\d+,\d+)-диен$", ru)
    if m and m.group(1):
        return m.group(1) + "-" + m.group(3) + "-" + m.group(2) + "адиен"
    return ru


def english_name(row):
    en = row["english_name"]
    if en in ENGLISH_COMMON:
        return ENGLISH_COMMON[en]
    if row["group"] == "P" and int(row["carbon_number"]) >= 4:
        en = "n-" + en
    en = en.replace(" ", "-")
    en = re.sub(r"^1,2,3,4-Tetrahydro-(.+)naphthalene$", r"\1tetralin", en)
    if len(en) > 32:
        en = _shorten_stereo(en, "en")
    return capitalise(en)


def russian_name(row):
    en = row["english_name"]
    if en in RUSSIAN_COMMON:
        return RUSSIAN_COMMON[en]
    ru = row["russian_name"]
    ru = re.sub(r"\s+\([^()]*(\([^()]*\)[^()]*)*\)$", "", ru).strip()
    ru = re.sub(r"^1,2,3,4-тетрагидро-(.+)нафталин$", r"\1тетралин", ru)
    ru = ru.replace(" ", "-")
    if row["group"] == "P" and int(row["carbon_number"]) >= 4:
        ru = "н-" + ru
    ru = _old_style_locants(ru)
    ru = renumber_russian(ru)
    if len(ru) > 32:
        ru = _shorten_stereo(ru, "ru")
    return capitalise(ru)


def check_names(names, lang):
    seen = {}
    for n in names:
        if " " in n or not n:
            raise ValueError("%s name %r holds a blank or is empty" % (lang, n))
        if len(n) > 32:
            raise ValueError("%s name %r is longer than 32 characters" % (lang, n))
        if n in seen:
            raise ValueError("%s name %r is given twice" % (lang, n))
        seen[n] = True
