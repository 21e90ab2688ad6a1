# Number text forms.
