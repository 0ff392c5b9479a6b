#!/usr/bin/env python3
"""Writes the copied character pages used by the import tests.

The pages are invented (characters, numbers and page text) and imitate what
the four browsers put on the clipboard when a player selects a whole
character page of the game and copies it. Run from this folder; the output
is code page 1251, which is what the clipboard holds.
"""

HEADER = [
    "Pugnarium - онлайн-игра о поединках",
    "Главная | Арена | Таверна | Рынок | Форум | Выход",
    "Статистика",
    "{name} [{level}]",
    "Уровень: {level}",
    "Опыт: 48210 / 52000",
    "Золото: 1312",
    "Побед: 318   Поражений: 97",
    "Клан: Ржавые Подковы",
]
FOOTER = [
    "Достижения",
    "Сила воли не входит в характеристики и в бою не учитывается.",
    "Последний вход: 21.12.2026 22:47",
    "© Pugnarium",
]
OWN_EXTRA = [
    "Ваша ссылка на персонажа: http://pugnarium.example/char/{name}",
    "Эту ссылку можно использовать на своей странице, в подписи на форумах и т.д. "
    "Вы получите бонус за каждого приглашённого игрока.",
]
OWN_EXTRA_EN = [
    "Your character link: http://pugnarium.example/char/{name}",
    "You can use this link on your own page, in forum signatures etc. "
    "You get a bonus for every player you invite.",
]
LABELS_RU = ["Сила", "Умение", "Ловкость", "Выносливость", "Харизма", "Доспехи", "Урон"]
LABELS_EN = ["Strength", "Skill", "Agility", "Constitution", "Charisma", "Armour", "Damage"]


def stat_lines(layout, labels, v):
    base = list(zip(labels[:5], v[:5]))
    armour, damage = labels[5], labels[6]
    dmg = f"{v[6]} - {v[7]}"
    out = []
    if layout == "firefox":
        for label, value in base:
            out += [label, str(value)]
        out += [f"{armour} {v[5]}", f"{damage} {dmg}"]
    elif layout == "opera" or layout == "safari":
        for label, value in base:
            out += [label, str(value)]
        out += [armour, str(v[5]), damage, dmg]
    elif layout == "ie":
        for label, value in base:
            out += [label, f" {value} "]
        out += [f"{armour} {v[5]} ", f"{damage} {dmg}"]
    elif layout == "table":  # a table row copies as label, tab, value
        for label, value in base + [(armour, v[5]), (damage, dmg)]:
            out += [f"{label}\t{value}"]
    elif layout == "list":  # a definition list as Firefox copies it
        for label, value in base + [(armour, v[5]), (damage, dmg)]:
            out += [label, f"    {value}"]
    return out


def page(layout, labels, v, name, level, own, eol=None):
    lines = [l.format(name=name, level=level) for l in HEADER]
    lines += stat_lines(layout, labels, v)
    if own:
        extra = OWN_EXTRA_EN if labels is LABELS_EN else OWN_EXTRA
        lines += [l.format(name=name) for l in extra]
    lines += FOOTER
    if eol is None:
        eol = "\n" if layout == "safari" else "\r\n"
    return eol.join(lines) + eol


OWN = [45, 38, 41, 50, 17, 27, 12, 19]
ENEMY = [52, 47, 33, 61, 9, 31, 15, 24]

files = {}
for layout in ("firefox", "safari", "opera", "ie"):
    files[f"page_{layout}_own.txt"] = page(layout, LABELS_RU, OWN, "Brambleroot", 14, True)
    files[f"page_{layout}_enemy.txt"] = page(layout, LABELS_RU, ENEMY, "Kestrelwynd", 15, False)
files["page_firefox_enemy_english.txt"] = page(
    "firefox", LABELS_EN, ENEMY, "Kestrelwynd", 15, False)
files["page_firefox_own_english.txt"] = page(
    "firefox", LABELS_EN, OWN, "Brambleroot", 14, True)
# As browsers on Linux copy: bare line feeds. A page marked up so that every
# value stands on the line after its label (the Opera layout once the window
# has turned the line feeds into CR LF), a table and a definition list.
files["page_opera_enemy_lf.txt"] = page("opera", LABELS_RU, ENEMY, "Kestrelwynd", 15, False, "\n")
files["page_table_enemy_lf.txt"] = page("table", LABELS_RU, ENEMY, "Kestrelwynd", 15, False, "\n")
files["page_list_own_lf.txt"] = page("list", LABELS_RU, OWN, "Brambleroot", 14, True, "\n")
# The one page that names the author's character in the statistics block.
files["page_firefox_enemy_author.txt"] = page("firefox", LABELS_RU, ENEMY, "tallowmere", 21, False)

for name, text in files.items():
    with open(name, "wb") as f:
        f.write(text.encode("cp1251"))
