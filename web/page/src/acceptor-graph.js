// The minimal acceptor as a Graphviz graph: states as circles (accepting
// ones doubled), an arrow from nowhere into the start state, and one arc per
// pair of states labelled with its character runs.

// Machines larger than this are not drawn unless asked: their layout takes
// long and their picture is too dense to read.
export const drawLimit = 60;

function quoted(text) {
  return `"${String(text).replace(/\\/g, '\\\\').replace(/"/g, '\\"').replace(/\n/g, '\\n')}"`;
}

export function acceptorDot(acceptor, colors) {
  const lines = [
    'digraph acceptor {',
    '  rankdir=LR;',
    `  bgcolor="transparent";`,
    `  node [shape=circle, fontname="Helvetica", fontsize=11, width=0.35, fixedsize=false, color=${quoted(colors.line)}, fontcolor=${quoted(colors.text)}];`,
    `  edge [fontname="Helvetica", fontsize=11, color=${quoted(colors.line)}, fontcolor=${quoted(colors.text)}, arrowsize=0.7];`,
    '  start [shape=point, width=0.08, label=""];',
  ];
  for (const state of acceptor.states) {
    const shape = state.accepting ? 'doublecircle' : 'circle';
    lines.push(`  s${state.id} [label=${quoted(state.id)}, shape=${shape}];`);
  }
  lines.push(`  start -> s${acceptor.start};`);
  // The module shows a space as '␠', which many fonts lack; a pattern's set
  // writes it '\s', which every reader of patterns knows.
  for (const arc of acceptor.arcs) lines.push(`  s${arc.from} -> s${arc.to} [label=${quoted(arc.label.replaceAll('␠', '\\s'))}];`);
  lines.push('}');
  return lines.join('\n');
}
