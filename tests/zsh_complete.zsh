# Completes a partial command line in an interactive zsh, run under zpty,
# with zsh's own completion system (compinit, _main_complete, _describe), and
# prints each candidate that the completion functions offer, one a line.
# Every wait ends by its deadline, so a completion that offers nothing (or a
# zsh that hangs) gives an empty list, not a hung test.
# Usage: zsh -f zsh_complete.zsh FUNCTION_DIR SCRATCH_FILE 'partial command line'
zmodload zsh/zpty || exit 2
dir=$1 out=$2 line=$3
: >$out
rm -f $out.ready
zpty vx zsh -f -i
zpty -w vx "PS1='> '; fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u -D"
# Each candidate that reaches compadd is written down, then added as usual.
zpty -w vx "compadd() { local -a hits; builtin compadd -O hits \"\$@\"; print -rl -- \$hits >>${(q)out}; builtin compadd \"\$@\"; }"
zpty -w vx "print -r -- ready >>${(q)out}.ready"
for i in {1..200}; do [[ -s $out.ready ]] && break; sleep 0.05; done
zpty -wn vx "$line"$'\t'
for i in {1..60}; do [[ -s $out ]] && break; sleep 0.05; done
sleep 0.2
zpty -d vx
rm -f $out.ready
sort -u $out
