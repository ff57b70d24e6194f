// What a comparison means for values already stored, in words. "This
// pattern" is the one in the editor above, whose values are stored; "the
// other" is the pattern it is compared with, which would read them.

const accepted = {
  equal: 'Both accept exactly the same texts.',
  subset_of: 'The other accepts every text this pattern accepts, and more.',
  superset_of: 'This pattern accepts every text the other accepts, and more: the other refuses some of them.',
  incomparable: 'Each accepts texts that the other refuses.',
};

const canonical = {
  equal: 'Both print the same canonical texts.',
  subset_of: 'Every canonical text of this pattern is one of the other’s too.',
  superset_of: 'Every canonical text of the other is one of this pattern’s too.',
  incomparable: 'Each prints canonical texts that the other never prints.',
};

const encoding = {
  equal: 'Every stored value keeps its text, both ways: each text has the same value under both patterns.',
  subset_of:
    'Every stored value keeps its text: each text this pattern accepts has the same value under the other, which also numbers texts of its own.',
  superset_of:
    'Stored values do not all keep their text: the other pattern refuses some texts that this one accepts, so their values mean nothing to it. The texts it does accept keep their values.',
  incomparable:
    'Stored values are not safe: each pattern pairs some texts with values that the other does not, refusing those texts or giving them other values.',
};

export function describeComparison({ relations, budget }) {
  const lines = [accepted[relations.acceptedText], canonical[relations.canonicalForms]];
  if (relations.encoding === 'undecided') {
    lines.push(
      `Whether stored values keep their text is undecided: comparing the encodings needed more than ${budget} pairs of states. Raise the budget to decide it.`,
    );
  } else {
    lines.push(encoding[relations.encoding]);
  }
  return lines;
}
