# Bash completion for lumino.
_lumino()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --data-dir)
            # Folder names one a line, so that a space stays inside a name;
            # each is offered quoted as the shell reads it, with its slash.
            local IFS=$'\n' dir typed=${cur//\\ / }
            COMPREPLY=()
            for dir in $(compgen -d -- "$typed"); do
                COMPREPLY+=("$(printf '%q' "$dir")/")
            done
            compopt -o nospace 2>/dev/null
            return ;;
        --device-model)
            local IFS=$'\n'
            COMPREPLY=($(compgen -W $'iPhone\niPod touch\niPad' -- "$cur"))
            COMPREPLY=("${COMPREPLY[@]// /\\ }")
            return ;;
        --screen)
            COMPREPLY=($(compgen -W 'help' -- "$cur"))
            return ;;
        --sign-scale)
            COMPREPLY=($(compgen -W 'auto 1' -- "$cur"))
            return ;;
        --loop)
            COMPREPLY=($(compgen -W 'on off' -- "$cur"))
            return ;;
        --grid)
            COMPREPLY=($(compgen -W '0 1 2' -- "$cur"))
            return ;;
        -platform)
            COMPREPLY=($(compgen -W 'xcb wayland offscreen' -- "$cur"))
            return ;;
        --display|--display2|--speed|--speed2|--hue|--hue2|--mqtt|--mqtt-topic|--mqtt-group|--web|-style|-qwindowgeometry|-qwindowtitle|-display)
            return ;;
    esac
    COMPREPLY=($(compgen -W '--data-dir --device-model --version --help --display --display2
        --loop --grid --speed --speed2 --hue --hue2 --mqtt --mqtt-topic --mqtt-group
        --web --web-address --web-new-token --sign-scale --screen --show-last
        -platform -reverse -style -qwindowgeometry -qwindowtitle -display' -- "$cur"))
}
complete -F _lumino lumino
