#!/usr/bin/env python3
"""Tunes the move limits and star thresholds of a folder of levels with `kestrov sim`.

    python3 scripts/tune-levels.py [--kestrov build/kestrov] [--levels content/levels]
                                   [--stars-from 6] [--random-from 10] [--rounds 12]

Each round simulates every level 100 times (seed 7) with the best and with the random player, then:
  - from level --random-from on, where the random player wins about as often as the best one (and the
    best one still wins more than 60 % of its runs), takes a tenth of the moves away;
  - from level --stars-from on, where the best player's three-star share is outside 30-70 %, moves
    the third threshold to the score that half of the runs reach (the second and first thresholds
    are lowered below it when needed). On a level whose goal is the third star (StarsGoal) the
    threshold decides the win, so there the share aimed at is 25-75 %.
It stops when a round changes nothing. Only the `moves` and `star1..3` attributes are rewritten;
check the result with `kestrov check` and read the final tables of `kestrov sim` before shipping.
"""
import argparse, glob, os, re, shutil, subprocess, tempfile


def simulate(args, ai, record=None):
    command = [args.kestrov, 'sim', args.levels, '--runs', '100', '--seed', '7', '--threads', '4', '--ai', ai]
    if record:
        command += ['--record', record]
    out = subprocess.run(command, capture_output=True, text=True).stdout
    rows = {}
    for line in out.splitlines()[1:]:
        words = line.split()
        if len(words) > 6 and words[0].endswith('.xml'):
            rows[os.path.basename(words[0])] = (float(words[3]), [float(x) for x in words[6].split('/')])
    return rows


def scores(record):
    """File name -> scores of its recorded runs."""
    found = {}
    for path in glob.glob(os.path.join(record, '*.txt')):
        fields = {}
        for line in open(path):
            key, _, value = line.rstrip('\n').partition(' ')
            if key == 'picture':
                break
            fields[key] = value
        found.setdefault(os.path.basename(fields['file']), []).append(int(fields['score']))
    return found


def attributes(path):
    head = open(path).read().split('>', 1)[0]
    return {name: int(re.search(name + r'="(\d+)"', head).group(1)) for name in ('star1', 'star2', 'star3', 'moves')}


def rewrite(path, values):
    head, rest = open(path).read().split('>', 1)
    for name, value in values.items():
        head = re.sub(name + r'="\d+"', '%s="%d"' % (name, value), head)
    open(path, 'w').write(head + '>' + rest)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--kestrov', default='build/kestrov')
    parser.add_argument('--levels', default='content/levels')
    parser.add_argument('--stars-from', type=int, default=6)
    parser.add_argument('--random-from', type=int, default=10)
    parser.add_argument('--rounds', type=int, default=12)
    args = parser.parse_args()
    record = tempfile.mkdtemp(prefix='kestrov-tune-')
    try:
        for round in range(args.rounds):
            shutil.rmtree(record)
            best = simulate(args, 'best', record)
            random = simulate(args, 'random')
            runs = scores(record)
            changed = 0
            for number, name in enumerate(sorted(best), start=1):
                path = os.path.join(args.levels, name)
                old = attributes(path)
                new = dict(old)
                (wins, stars), (randomWins, _) = best[name], random.get(name, (0, None))
                if number >= args.random_from and randomWins >= wins - 2 and wins > 60 and old['moves'] > 5:
                    new['moves'] -= max(1, old['moves'] // 10)
                starsGoal = 'StarsGoal' in open(path).read()
                low, high = (25, 75) if starsGoal else (30, 70)
                if number >= args.stars_from and not low <= stars[3] <= high and runs.get(name):
                    ranked = sorted(runs[name], reverse=True)
                    new['star3'] = max(3, ranked[max(0, len(ranked) // 2 - 1)])
                    if new['star2'] >= new['star3']:
                        new['star2'] = max(2, int(new['star3'] * 0.75))
                    if new['star1'] >= new['star2']:
                        new['star1'] = max(1, int(new['star2'] * 0.6))
                if new != old:
                    changed += 1
                    rewrite(path, new)
                    print('%s: %s -> %s (best wins %.0f%%, three stars %.0f%%; random wins %.0f%%)'
                          % (name, old, new, wins, stars[3], randomWins))
            print('round %d: %d levels changed' % (round + 1, changed))
            if not changed:
                break
    finally:
        shutil.rmtree(record, ignore_errors=True)


if __name__ == '__main__':
    main()
